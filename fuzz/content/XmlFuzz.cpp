// libFuzzer target: the XML reader on arbitrary bytes, with a walk over everything it built.
#include "content/XmlReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Reads every string of each element reached, so each pointer the reader hands out is
// dereferenced. The returned sum only keeps the reads from being dropped.
size_t touch(const bf::XmlElement* e, int depth)
{
    size_t sum = 0;
    // depth grows only with each child level, so recursion stops after 200 levels however deep the
    // document nests. Siblings are walked in the loop.
    for (; e != nullptr && depth < 200; e = e->nextInOrder()) {
        sum += std::strlen(e->name()) + std::strlen(e->text());
        for (size_t i = 0; i < e->attributeCount(); ++i)
            sum += std::strlen(e->attributeAt(i).value);
        if (const char* v = e->attribute("V"))
            sum += std::strlen(v);
        if (e->child("Sound") != nullptr)
            ++sum;
        for (const bf::XmlElement* same = e->nextSameName(); same != nullptr;
             same = same->nextSameName())
            ++sum;
        sum += touch(e->firstChild(), depth + 1);
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto doc = bf::XmlDocument::parseText({reinterpret_cast<const char*>(data), size});
    if (doc) {
        // Stored in a volatile so the whole walk is performed and not discarded.
        volatile size_t sink =
            touch(doc->root(), 0) + doc->error().size() + doc->processingInstructions().size();
        (void)sink;
    }
    return 0;
}
