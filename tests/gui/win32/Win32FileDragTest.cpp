// The OLE objects of the Windows file drag: every answer of the data object, the drop source and
// the format enumerator, the CF_HDROP block, reference counts, and the drag's result mapping.
#include "gui/toolkit/win32/Win32FileDrag.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>
#include <string>
#include <vector>

using namespace BFORGWin32FileDrag;

namespace {

// A drag that reports when it is deleted.
class WatchedDrag : public bf::CDropSource
{
public:
    // The flag pointer is not owned and must outlive the drag, since the destructor writes through
    // it; the flag only turns true once the last reference is released.
    explicit WatchedDrag(bool* deleted) : deleted_(deleted) {}
    ~WatchedDrag() override { *deleted_ = true; }

private:
    bool* deleted_;
};

// The length counts the terminating zero, so "C:\\x.mid" (8 characters) is stored as 9 bytes, the
// same count the text-only case below passes by hand.
void addPath(bf::CDropSource& drag, const std::string& utf8)
{
    drag.add(utf8.c_str(), static_cast<uint32_t>(utf8.size() + 1), bf::IDataPackage::kFilePath);
}

// Holds a COM object's first reference and releases it at the end of the scope.
template <class T>
struct Owned
{
    // Holds the reference that new created without adding one of its own, so a Release that
    // returns 1 while it lives means the object is still held only by it.
    T* p;
    ~Owned()
    {
        if (p != nullptr)
            p->Release();
    }
    T* operator->() const { return p; }
};

// Returns the library's own CF_HDROP description, so tests compare against exactly what the data
// object advertises; callers change cfFormat on their copy to probe other formats.
FORMATETC hdrop()
{
    return fileDropFormat();
}

// The DROPFILES block of a GetData answer: the header and the list of paths, which must end in
// a double zero within the block.
struct DropBlock
{
    DROPFILES header{};
    std::vector<std::wstring> paths;
    // Set only when the walk below stopped on a zero inside the block, not by running off its end.
    bool terminated = false;
};

// Walks the block as a target would: it copies the header, jumps pFiles bytes in, and reads
// zero-ended wide names until an empty name (the second zero) or the end of the allocation. For
// "a\0\0" it yields {"a"} with terminated true. A block smaller than the header yields no paths
// and terminated false.
DropBlock readBlock(HGLOBAL memory)
{
    DropBlock block;
    const SIZE_T size = GlobalSize(memory);
    const auto* bytes = static_cast<const char*>(GlobalLock(memory));
    EXPECT_NE(bytes, nullptr);
    if (bytes == nullptr || size < sizeof(DROPFILES))
        return block;
    std::memcpy(&block.header, bytes, sizeof(DROPFILES));
    // pFiles is a byte offset from the start of the block, not a character offset, so it is added
    // to the char pointer before the cast.
    const auto* text = reinterpret_cast<const wchar_t*>(bytes + block.header.pFiles);
    // GlobalSize may report more than was asked for, so this bound can lie past the written data;
    // the zero test, not the end, normally ends the walk.
    const auto* end = reinterpret_cast<const wchar_t*>(bytes + size);
    while (text < end && *text != L'\0') {
        std::wstring path;
        while (text < end && *text != L'\0')
            path += *text++;
        block.paths.push_back(path);
        // Steps over the name's own zero, which may land exactly on end for a block missing its
        // final zero.
        ++text;
    }
    block.terminated = text < end && *text == L'\0';
    GlobalUnlock(memory);
    return block;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Interfaces and reference counts

TEST(Win32FileDragObjects, AnswerOnlyTheirOwnInterfacesAndNullOutputs)
{
    bf::CDropSource drag;
    Owned<FileDataObject> data{new FileDataObject(&drag)};
    Owned<FileDropSource> source{new FileDropSource()};
    Owned<FormatEnumerator> formats{new FormatEnumerator()};

    struct Case
    {
        IUnknown* object;
        IID own;
        IID foreign;
    };
    // Each foreign IID belongs to one of the other objects, so answering it would mean an object
    // claims an interface it does not implement.
    const Case cases[] = {
        {data.p, IID_IDataObject, IID_IDropSource},
        {source.p, IID_IDropSource, IID_IDataObject},
        {formats.p, IID_IEnumFORMATETC, IID_IDropTarget},
    };
    for (const Case& c : cases) {
        // Both the base interface and the object's own must return the same pointer, which is what
        // lets COM compare identities through IUnknown.
        for (const IID& iid : {IID_IUnknown, c.own}) {
            void* answer = nullptr;
            ASSERT_EQ(c.object->QueryInterface(iid, &answer), S_OK);
            EXPECT_EQ(answer, static_cast<void*>(c.object));
            EXPECT_EQ(c.object->Release(), 1u);  // the query added one
        }
        // A non-null sentinel proves the failing query writes null rather than leaving the output
        // untouched.
        void* answer = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.object->QueryInterface(c.foreign, &answer), E_NOINTERFACE);
        EXPECT_EQ(answer, nullptr);
        EXPECT_EQ(c.object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    }
}

TEST(Win32FileDragObjects, CountReferencesAndReleaseTheDragAtZero)
{
    bool deleted = false;
    // Starts with one reference held by this test.
    auto* drag = new WatchedDrag(&deleted);
    addPath(*drag, "C:\\x.mid");
    auto* data = new FileDataObject(drag);
    // The second reference is the one the data object took in its constructor.
    EXPECT_EQ(drag->getNbReference(), 2);
    drag->forget();  // the data object keeps it alive
    EXPECT_FALSE(deleted);

    EXPECT_EQ(data->AddRef(), 2u);
    EXPECT_EQ(data->Release(), 1u);
    EXPECT_FALSE(deleted);
    // Reaching zero frees the data object, which releases the drag it held, so the drag's
    // destructor runs here.
    EXPECT_EQ(data->Release(), 0u);
    EXPECT_TRUE(deleted);

    // Not wrapped in Owned: the final Release below is expected to free it, and Owned would
    // release it again.
    auto* source = new FileDropSource();
    EXPECT_EQ(source->AddRef(), 2u);
    EXPECT_EQ(source->Release(), 1u);
    EXPECT_EQ(source->Release(), 0u);

    auto* formats = new FormatEnumerator();
    EXPECT_EQ(formats->AddRef(), 2u);
    EXPECT_EQ(formats->Release(), 1u);
    EXPECT_EQ(formats->Release(), 0u);
}

// ---------------------------------------------------------------------------------------------
// The data object

TEST(Win32FileDataObject, OffersCfHdropOnlyWithAFilePath)
{
    // Only the last package holds a usable file path: the empty one has no entries, the text one
    // has the wrong kind, and the empty path holds just its zero byte, which shows that a
    // zero-length name does not count as a file.
    bf::CDropSource empty;
    bf::CDropSource textOnly;
    textOnly.add("C:\\x.mid", 9, bf::IDataPackage::kText);
    bf::CDropSource emptyPath;
    emptyPath.add("", 1, bf::IDataPackage::kFilePath);
    bf::CDropSource withPath;
    addPath(withPath, "C:\\x.mid");

    struct Case
    {
        bf::IDataPackage* drag;
        CLIPFORMAT format;
        HRESULT query;
        HRESULT get;
    };
    const Case cases[] = {
        {&withPath, CF_HDROP, S_OK, S_OK},
        {&withPath, CF_UNICODETEXT, DV_E_FORMATETC, DV_E_FORMATETC},
        {&withPath, CF_TEXT, DV_E_FORMATETC, DV_E_FORMATETC},
        {&empty, CF_HDROP, DV_E_FORMATETC, DV_E_FORMATETC},
        {&textOnly, CF_HDROP, DV_E_FORMATETC, DV_E_FORMATETC},
        {&emptyPath, CF_HDROP, DV_E_FORMATETC, DV_E_FORMATETC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Owned<FileDataObject> data{new FileDataObject(c.drag)};
        FORMATETC format = hdrop();
        format.cfFormat = c.format;
        EXPECT_EQ(data->QueryGetData(&format), c.query);
        STGMEDIUM medium{};
        // The medium starts zeroed, so a failed GetData must leave hGlobal null and hand the
        // caller nothing to free.
        EXPECT_EQ(data->GetData(&format, &medium), c.get);
        // Only a successful answer transfers a medium the caller has to release.
        if (c.get == S_OK)
            ReleaseStgMedium(&medium);
        else
            EXPECT_EQ(medium.hGlobal, nullptr);
    }
}

TEST(Win32FileDataObject, BuildsADropFilesBlockOfWidePaths)
{
    bf::CDropSource drag;
    // "Grüße" with a CJK character and one outside the basic plane (a surrogate pair).
    addPath(drag,
            "C:\\Users\\Gr\xC3\xBC\xC3\x9F"
            "e \xE9\x9F\xB3\\bforg.mid");
    // A four-byte UTF-8 sequence, which must come out as the two UTF-16 units shown in
    // expected[1].
    addPath(drag, "D:\\\xF0\x9F\x8E\xB5.mid");
    // The text entry is skipped: only file-path entries become names in the block.
    drag.add("not a path", 11, bf::IDataPackage::kText);
    // Extra zero bytes at the end of an entry are not part of the name.
    drag.add("E:\\z.mid\0\0", 11, bf::IDataPackage::kFilePath);
    Owned<FileDataObject> data{new FileDataObject(&drag)};

    FORMATETC format = hdrop();
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    EXPECT_EQ(medium.pUnkForRelease, nullptr);
    // GMEM_INVALID_HANDLE in the flags would mean the handle is not a live global allocation.
    EXPECT_NE(GlobalFlags(medium.hGlobal) & GMEM_INVALID_HANDLE, GMEM_INVALID_HANDLE);

    const DropBlock block = readBlock(medium.hGlobal);
    // 20 is sizeof(DROPFILES) (pFiles, a POINT and two BOOLs, four bytes each), so the names start
    // right after the header.
    EXPECT_EQ(block.header.pFiles, 20u);
    EXPECT_EQ(block.header.pt.x, 0);
    EXPECT_EQ(block.header.pt.y, 0);
    EXPECT_FALSE(block.header.fNC);
    EXPECT_TRUE(block.header.fWide);
    const std::vector<std::wstring> expected = {L"C:\\Users\\Gr\u00fc\u00dfe \u97f3\\bforg.mid",
                                                L"D:\\\xd83c\xdfb5.mid", L"E:\\z.mid"};
    EXPECT_EQ(block.paths, expected);
    EXPECT_TRUE(block.terminated);
    // Nothing after the double zero: the block is exactly header + paths + zeros.
    size_t characters = 1;
    for (const std::wstring& path : expected)
        characters += path.size() + 1;
    // At least, not equal, because GlobalSize may round the allocation up.
    EXPECT_GE(GlobalSize(medium.hGlobal), 20 + characters * sizeof(wchar_t));

    // The shell reads the same names from it.
    auto drop = static_cast<HDROP>(medium.hGlobal);
    // The index 0xFFFFFFFF asks DragQueryFileW for the number of names instead of one of them.
    ASSERT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 3u);
    wchar_t name[MAX_PATH] = {};
    // Index 1 is the path with the surrogate pair, checking that the shell's own parser keeps both
    // units.
    ASSERT_GT(DragQueryFileW(drop, 1, name, MAX_PATH), 0u);
    EXPECT_EQ(std::wstring(name), expected[1]);
    ReleaseStgMedium(&medium);
}

TEST(Win32FileDataObject, ReadsAPathThatIsNotUtf8InTheNarrowCodePage)
{
    bf::CDropSource drag;
    // The 0xE9 byte is followed by '.', which no UTF-8 sequence allows, so the data object has to
    // fall back to the narrow code page.
    addPath(drag, "C:\\caf\xE9.mid");  // a Latin-1 byte, invalid as UTF-8
    Owned<FileDataObject> data{new FileDataObject(&drag)};
    FORMATETC format = hdrop();
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    const DropBlock block = readBlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    ASSERT_EQ(block.paths.size(), 1u);

    wchar_t expected[32] = {};
    // The expected name is converted with the same code page at run time, so the test holds
    // whatever code page the machine uses; -1 makes the conversion include the terminator.
    const int length = MultiByteToWideChar(CP_ACP, 0, "C:\\caf\xE9.mid", -1, expected, 32);
    ASSERT_GT(length, 0);
    EXPECT_EQ(block.paths[0], std::wstring(expected));
    // 11 is 6 for "C:\\caf", 1 for the byte and 4 for ".mid".
    EXPECT_EQ(block.paths[0].size(), 11u);  // one character for the byte, not a replacement run
    // Only where code page 1252 is active is the converted character known in advance.
    if (GetACP() == 1252) {
        EXPECT_EQ(block.paths[0], L"C:\\caf\u00e9.mid");
    }
}

TEST(Win32FileDataObject, AnswersTheOtherCallsAsAFixedOneFormatSource)
{
    bf::CDropSource drag;
    addPath(drag, "C:\\x.mid");
    Owned<FileDataObject> data{new FileDataObject(&drag)};
    FORMATETC format = hdrop();
    STGMEDIUM medium{};

    // GetDataHere refuses with a format error even for CF_HDROP, while SetData is simply not
    // implemented.
    EXPECT_EQ(data->GetDataHere(&format, &medium), DV_E_FORMATETC);
    EXPECT_EQ(data->SetData(&format, &medium, TRUE), E_NOTIMPL);

    FORMATETC out = hdrop();
    // A non-null device pointer proves GetCanonicalFormatEtc clears ptd even as it fails.
    DVTARGETDEVICE device{};
    out.ptd = &device;
    EXPECT_EQ(data->GetCanonicalFormatEtc(&format, &out), E_NOTIMPL);
    EXPECT_EQ(out.ptd, nullptr);

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    ASSERT_NE(formats, nullptr);
    FORMATETC first{};
    EXPECT_EQ(formats->Next(1, &first, nullptr), S_OK);
    EXPECT_EQ(first.cfFormat, CF_HDROP);
    // Zero here shows the enumerator came back with only the caller's reference: the data object
    // keeps none.
    EXPECT_EQ(formats->Release(), 0u);
    // Sentinel again, to prove the refused direction writes null.
    formats = reinterpret_cast<IEnumFORMATETC*>(1);
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
    EXPECT_EQ(formats, nullptr);

    DWORD connection = 7;
    EXPECT_EQ(data->DAdvise(&format, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(data->DUnadvise(1), OLE_E_ADVISENOTSUPPORTED);
    // Sentinel, cleared to null by the refusal.
    IEnumSTATDATA* advises = reinterpret_cast<IEnumSTATDATA*>(1);
    EXPECT_EQ(data->EnumDAdvise(&advises), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(advises, nullptr);

    // Null outputs.
    EXPECT_EQ(data->GetData(&format, nullptr), E_POINTER);
    // Each of these calls checks its pointers before anything else and answers E_POINTER.
    EXPECT_EQ(data->GetData(nullptr, &medium), E_POINTER);
    EXPECT_EQ(data->GetDataHere(&format, nullptr), E_POINTER);
    EXPECT_EQ(data->QueryGetData(nullptr), E_POINTER);
    EXPECT_EQ(data->GetCanonicalFormatEtc(&format, nullptr), E_POINTER);
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_GET, nullptr), E_POINTER);
    EXPECT_EQ(data->DAdvise(&format, 0, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(data->EnumDAdvise(nullptr), E_POINTER);
}

// ---------------------------------------------------------------------------------------------
// The drop source

TEST(Win32FileDropSource, EndsOnEscapeOrReleasedButtons)
{
    // Escape cancels whatever keys are down; otherwise the drag drops as soon as neither the left
    // nor the right button is held, whatever modifiers or middle button remain, and continues
    // while either is held.
    Owned<FileDropSource> source{new FileDropSource()};
    struct Case
    {
        BOOL escape;
        DWORD keys;
        HRESULT answer;
    };
    const Case cases[] = {
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {TRUE, 0, DRAGDROP_S_CANCEL},
        {FALSE, 0, DRAGDROP_S_DROP},
        {FALSE, MK_SHIFT | MK_CONTROL | MK_MBUTTON, DRAGDROP_S_DROP},
        {FALSE, MK_LBUTTON, S_OK},
        {FALSE, MK_RBUTTON, S_OK},
        {FALSE, MK_LBUTTON | MK_SHIFT, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.escape << " " << c.keys);
        EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.answer);
    }
    // Feedback never picks cursors itself, whatever the effect.
    for (DWORD effect : {DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_MOVE})
        EXPECT_EQ(source->GiveFeedback(effect), DRAGDROP_S_USEDEFAULTCURSORS);
}

// ---------------------------------------------------------------------------------------------
// The format enumerator

TEST(Win32FormatEnumerator, DeliversItsOneFormatOnce)
{
    Owned<FormatEnumerator> formats{new FormatEnumerator()};
    FORMATETC list[3] = {};
    ULONG fetched = 99;

    // A null array is a pointer error even when the count is 1.
    EXPECT_EQ(formats->Next(1, nullptr, &fetched), E_POINTER);
    // Without a fetched counter only a count of 1 is valid, so both 2 and 0 are refused.
    EXPECT_EQ(formats->Next(2, list, nullptr), E_INVALIDARG);
    EXPECT_EQ(formats->Next(0, list, nullptr), E_INVALIDARG);
    // A zero count with a counter is a valid no-op that reports 0 fetched.
    EXPECT_EQ(formats->Next(0, list, &fetched), S_OK);
    EXPECT_EQ(fetched, 0u);

    // Asking for three gives one, and S_FALSE.
    EXPECT_EQ(formats->Next(3, list, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(list[0].cfFormat, CF_HDROP);
    EXPECT_EQ(list[0].ptd, nullptr);
    EXPECT_EQ(list[0].dwAspect, static_cast<DWORD>(DVASPECT_CONTENT));
    EXPECT_EQ(list[0].lindex, -1);
    EXPECT_EQ(list[0].tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    // The second slot stays zero, showing only one element is written.
    EXPECT_EQ(list[1].cfFormat, 0);

    // Consumed: nothing more.
    EXPECT_EQ(formats->Next(1, list, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // A consumed enumerator answers S_FALSE with or without a counter.
    EXPECT_EQ(formats->Next(1, list, nullptr), S_FALSE);

    // Reset clears the consumed flag, so the one format can be delivered again.
    formats->Reset();
    FORMATETC one{};
    EXPECT_EQ(formats->Next(1, &one, nullptr), S_OK);
    EXPECT_EQ(one.cfFormat, CF_HDROP);
}

TEST(Win32FormatEnumerator, SkipsAndClonesWithTheConsumedFlag)
{
    struct Case
    {
        bool consumed;
        ULONG skip;
        HRESULT answer;
        bool consumedAfter;
    };
    // Skipping 0 changes nothing and succeeds; skipping 1 from the start consumes the format with
    // S_OK; skipping more than remains consumes it and answers S_FALSE.
    const Case cases[] = {
        {false, 0, S_OK, false}, {false, 1, S_OK, true},   {false, 2, S_FALSE, true},
        {true, 0, S_OK, true},   {true, 1, S_FALSE, true}, {true, 5, S_FALSE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.consumed << " skip " << c.skip);
        // The constructor's flag sets whether the format counts as already delivered.
        Owned<FormatEnumerator> formats{new FormatEnumerator(c.consumed)};
        EXPECT_EQ(formats->Skip(c.skip), c.answer);
        FORMATETC one{};
        EXPECT_EQ(formats->Next(1, &one, nullptr), c.consumedAfter ? S_FALSE : S_OK);
    }

    for (bool consumed : {false, true}) {
        Owned<FormatEnumerator> formats{new FormatEnumerator(consumed)};
        IEnumFORMATETC* clone = nullptr;
        ASSERT_EQ(formats->Clone(&clone), S_OK);
        ASSERT_NE(clone, nullptr);
        // The clone is a separate object, not the original handed back with an extra reference.
        EXPECT_NE(clone, static_cast<IEnumFORMATETC*>(formats.p));
        FORMATETC one{};
        EXPECT_EQ(clone->Next(1, &one, nullptr), consumed ? S_FALSE : S_OK);
        // The clone keeps its own flag.
        EXPECT_EQ(formats->Next(1, &one, nullptr), consumed ? S_FALSE : S_OK);
        // Zero shows the clone counts its own references, apart from the original.
        EXPECT_EQ(clone->Release(), 0u);
    }
    Owned<FormatEnumerator> formats{new FormatEnumerator()};
    EXPECT_EQ(formats->Clone(nullptr), E_POINTER);
}

// ---------------------------------------------------------------------------------------------
// The system drag

TEST(Win32FileDrag, MapsTheSystemAnswerToADragResult)
{
    struct Case
    {
        HRESULT answer;
        DWORD effect;
        bf::DragResult result;
    };
    // Only a drop whose effect includes the copy bit counts as copied; a drop without it (none or
    // move), a cancel and a plain S_OK count as refused, and the failing HRESULTs listed are
    // errors.
    const Case cases[] = {
        {DRAGDROP_S_DROP, DROPEFFECT_COPY, bf::kDragCopied},
        {DRAGDROP_S_DROP, DROPEFFECT_COPY | DROPEFFECT_LINK, bf::kDragCopied},
        {DRAGDROP_S_DROP, DROPEFFECT_NONE, bf::kDragRefused},
        {DRAGDROP_S_DROP, DROPEFFECT_MOVE, bf::kDragRefused},
        {DRAGDROP_S_CANCEL, DROPEFFECT_COPY, bf::kDragRefused},
        {S_OK, DROPEFFECT_COPY, bf::kDragRefused},
        {E_OUTOFMEMORY, DROPEFFECT_COPY, bf::kDragError},
        {E_UNEXPECTED, DROPEFFECT_NONE, bf::kDragError},
        {CO_E_NOTINITIALIZED, DROPEFFECT_NONE, bf::kDragError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.answer << " " << c.effect);
        EXPECT_EQ(dragResultFor(c.answer, c.effect), c.result);
    }
}

namespace {

// Stands in for the system drag: looks at what it is given like a drop target would, keeps a
// reference to the data object past the drag, and answers what the test set.
struct FakeSystemDrag
{
    // Static so the plain function pointer run can reach them; they persist across cases and
    // tests, so each test sets the ones it checks before calling runFileDrag.
    static inline HRESULT answer = S_OK;
    static inline DWORD effect = DROPEFFECT_NONE;
    static inline DWORD allowed = 0;
    static inline std::vector<std::wstring> paths;
    static inline IDataObject* kept = nullptr;
    static inline HRESULT continueAnswer = S_OK;

    // Has the shape of DoDragDrop: data, source, allowed effects, effect out. It records the
    // allowed effects, asks the source once with no buttons held, reads the names as a target
    // would and then takes an extra reference on the data object, so the test can see whether
    // runFileDrag released its own.
    static HRESULT WINAPI run(IDataObject* data, IDropSource* source, DWORD ok, DWORD* result)
    {
        allowed = ok;
        // No escape and no buttons, so a correct source answers DRAGDROP_S_DROP.
        continueAnswer = source->QueryContinueDrag(FALSE, 0);
        FORMATETC format = fileDropFormat();
        STGMEDIUM medium{};
        paths.clear();
        if (data->GetData(&format, &medium) == S_OK) {
            paths = readBlock(medium.hGlobal).paths;
            ReleaseStgMedium(&medium);
        }
        // This reference outlives the call; the test releases it and expects that to be the last
        // one.
        data->AddRef();
        kept = data;
        *result = effect;
        return answer;
    }
};

}  // namespace

TEST(Win32FileDrag, RunsACopyDragOfTheFilePathsAndReleasesItsObjects)
{
    struct Case
    {
        HRESULT answer;
        DWORD effect;
        bf::DragResult result;
    };
    // One case for each class of answer: copied, refused by effect, refused by cancel, and a
    // failing HRESULT.
    const Case cases[] = {
        {DRAGDROP_S_DROP, DROPEFFECT_COPY, bf::kDragCopied},
        {DRAGDROP_S_DROP, DROPEFFECT_NONE, bf::kDragRefused},
        {DRAGDROP_S_CANCEL, DROPEFFECT_NONE, bf::kDragRefused},
        {E_FAIL, DROPEFFECT_NONE, bf::kDragError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.answer);
        bool deleted = false;
        auto* drag = new WatchedDrag(&deleted);
        addPath(*drag, "C:\\BFORG\\bforg.mid");
        FakeSystemDrag::answer = c.answer;
        FakeSystemDrag::effect = c.effect;
        // Cleared so a reference left from an earlier case cannot pass the check below.
        FakeSystemDrag::kept = nullptr;

        EXPECT_EQ(runFileDrag(drag, &FakeSystemDrag::run), c.result);
        // runFileDrag offers copying and nothing else.
        EXPECT_EQ(FakeSystemDrag::allowed, static_cast<DWORD>(DROPEFFECT_COPY));
        EXPECT_EQ(FakeSystemDrag::continueAnswer, DRAGDROP_S_DROP);
        EXPECT_EQ(FakeSystemDrag::paths, std::vector<std::wstring>{L"C:\\BFORG\\bforg.mid"});

        // The drag gave up its own reference: the one the fake kept is the last.
        ASSERT_NE(FakeSystemDrag::kept, nullptr);
        // Drops the test's reference; the drag stays alive only through the data object that the
        // fake still holds.
        drag->forget();
        EXPECT_FALSE(deleted);
        // The last release frees the data object, which releases the drag, so runFileDrag must not
        // have kept a reference of its own.
        EXPECT_EQ(FakeSystemDrag::kept->Release(), 0u);
        EXPECT_TRUE(deleted);
    }
}

TEST(Win32FileDrag, LeavesDragsWithoutAFilePathToTheToolkit)
{
    bf::CDropSource text;
    text.add("hello", 6, bf::IDataPackage::kText);
    FakeSystemDrag::kept = nullptr;
    // A package without a file path and a null package are both refused before any system drag
    // starts.
    EXPECT_EQ(runFileDrag(&text, &FakeSystemDrag::run), bf::kDragRefused);
    EXPECT_EQ(runFileDrag(nullptr, &FakeSystemDrag::run), bf::kDragRefused);
    EXPECT_EQ(FakeSystemDrag::kept, nullptr);  // the system drag never ran
    EXPECT_FALSE(hasFilePath(&text));
    // 1 means no data object was built around the text package, or any that was has already let it
    // go.
    EXPECT_EQ(text.getNbReference(), 1);
}

TEST(Win32FileDrag, FailsWithoutOle)
{
    // The system drag on a thread that never initialised OLE is an error, not a refusal (also
    // with a display: the run on an X server repeats this case).
    bf::CDropSource drag;
    addPath(drag, "C:\\x.mid");
    // Without a second argument runFileDrag uses the real system drag; this test never calls
    // OleInitialize, and the count of 1 afterwards shows the data object was released on the error
    // path too.
    EXPECT_EQ(runFileDrag(&drag), bf::kDragError);
    EXPECT_EQ(drag.getNbReference(), 1);
}

// ---------------------------------------------------------------------------------------------
// The real system drag onto a window of this program. The drag starts with no mouse button
// held, so the system drops at once on the window under the cursor. Needs a display: under
// Wine the test program also runs on an X server of its own (tests/gui/CMakeLists.txt).

namespace {

// A drop target that takes copies (or refuses everything) and reads the dropped file names.
class RecordingTarget : public IDropTarget
{
public:
    // The target's answer is this mask ANDed with the effects the source allows, so
    // DROPEFFECT_NONE refuses every drag.
    DWORD accepts = DROPEFFECT_COPY;
    int enters = 0;
    int leaves = 0;
    int drops = 0;
    std::vector<std::wstring> dropped;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
            *object = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    // Fixed counts mean a release can never reach zero and the object is never deleted.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Accepts only when CF_HDROP is offered; otherwise it reports no effect, whatever the mask
    // says.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                        DWORD* effect) override
    {
        ++enters;
        FORMATETC format = fileDropFormat();
        *effect &= data->QueryGetData(&format) == S_OK ? accepts : DROPEFFECT_NONE;
        return S_OK;
    }
    // Reapplies the same mask on each move, so the answer given on entry stays in force.
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override
    {
        *effect &= accepts;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        ++leaves;
        return S_OK;
    }
    // Reads the names with the same walk as the fake, so both tests compare the same thing.
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                   DWORD* effect) override
    {
        ++drops;
        FORMATETC format = fileDropFormat();
        STGMEDIUM medium{};
        if (data->GetData(&format, &medium) == S_OK) {
            dropped = readBlock(medium.hGlobal).paths;
            ReleaseStgMedium(&medium);
        }
        *effect &= accepts;
        return S_OK;
    }
};

LRESULT CALLBACK targetWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

class Win32SystemFileDrag : public ::testing::Test
{
protected:
    // OLE has to be initialised before RegisterDragDrop. The topmost popup spans 100 to 300 on
    // both axes, so a cursor at 200,200 sits at its centre; the pending messages are dispatched
    // before checking that the window really is under the cursor.
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        oleStarted_ = true;
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = targetWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"BoomforgeDragTarget";
        // The result is not checked: a later test's registration fails because the class already
        // exists, and the window can still be created from it.
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"drop here",
                                  WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
        if (window_ == nullptr) {
            // The run on an X server of its own sets BF_REQUIRE_WINDOWS: a skip there would
            // hide a broken set-up.
            ASSERT_EQ(std::getenv("BF_REQUIRE_WINDOWS"), nullptr) << "no window";
            // A skip in SetUp skips the test body, but TearDown still runs; with window_ null it
            // only uninitialises OLE.
            GTEST_SKIP() << "no display for windows";
        }
        ASSERT_EQ(RegisterDragDrop(window_, &target_), S_OK);
        ASSERT_TRUE(SetCursorPos(200, 200));
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        POINT cursor{};
        GetCursorPos(&cursor);
        ASSERT_EQ(WindowFromPoint(cursor), window_);
        addPath(drag_, "C:\\BFORG\\bforg.mid");
    }
    // Revokes the target before the window goes away, and uninitialises OLE only if SetUp got that
    // far.
    void TearDown() override
    {
        if (window_ != nullptr) {
            RevokeDragDrop(window_);
            DestroyWindow(window_);
        }
        if (oleStarted_)
            OleUninitialize();
    }

    RecordingTarget target_;
    bf::CDropSource drag_;

private:
    // Guards OleUninitialize, since a failed assert in SetUp returns before this is set.
    bool oleStarted_ = false;
    HWND window_ = nullptr;
};

}  // namespace

TEST_F(Win32SystemFileDrag, CopiesTheFileToATargetThatTakesIt)
{
    // The drag is entered once and dropped once on the window, and the count of 1 afterwards shows
    // runFileDrag released the data object after the real drag.
    EXPECT_EQ(runFileDrag(&drag_), bf::kDragCopied);
    EXPECT_EQ(target_.enters, 1);
    EXPECT_EQ(target_.drops, 1);
    EXPECT_EQ(target_.dropped, std::vector<std::wstring>{L"C:\\BFORG\\bforg.mid"});
    EXPECT_EQ(drag_.getNbReference(), 1);  // the data object is gone
}

TEST_F(Win32SystemFileDrag, IsRefusedByATargetThatTakesNothing)
{
    // With nothing accepted the system never calls Drop, and the result is refused rather than an
    // error.
    target_.accepts = DROPEFFECT_NONE;
    EXPECT_EQ(runFileDrag(&drag_), bf::kDragRefused);
    EXPECT_EQ(target_.enters, 1);
    EXPECT_EQ(target_.drops, 0);
    EXPECT_EQ(drag_.getNbReference(), 1);
}

TEST_F(Win32SystemFileDrag, IsCancelledByEscape)
{
    // The escape key waits in the queue that the system drag reads.
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0));
    EXPECT_EQ(runFileDrag(&drag_), bf::kDragRefused);
    EXPECT_EQ(target_.drops, 0);
    EXPECT_EQ(drag_.getNbReference(), 1);
}
