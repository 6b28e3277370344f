// The packed catalogue: the same tree and notes as the parsed one, and damaged or mismatched
// packs refused without reading outside them.
#include "grooves/GroovePack.h"
#include "tests/support/CatalogueCompare.h"
#include "tests/support/GrooveFixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>
#include <vector>

namespace bf {
namespace {

// A pack in storage aligned for its events, as the module's resources are.
struct AlignedPack
{
    explicit AlignedPack(const std::vector<uint8_t>& bytes)
        : storage(bytes.size() / sizeof(MidiEvent) + 1), size(bytes.size())
    {
        if (!bytes.empty())
            std::memcpy(storage.data(), bytes.data(), bytes.size());
    }
    std::span<const uint8_t> span() const
    {
        return {reinterpret_cast<const uint8_t*>(storage.data()), size};
    }
    std::vector<MidiEvent> storage;
    size_t size;
};

// Every item's texts lie inside the pack, each followed by a zero byte there.
void expectTextsInside(const GrooveCatalogue& catalogue, const AlignedPack& pack)
{
    const auto* begin = reinterpret_cast<const char*>(pack.span().data());
    const auto* end = begin + pack.size;
    const auto inside = [&](std::string_view text) {
        return text.data() >= begin && text.data() + text.size() < end &&
               text.data()[text.size()] == '\0';
    };
    for (const GrooveSuperStyle& s : catalogue.superStyles())
        for (const GrooveStyle& t : s.styles)
            for (const GrooveItem& g : t.grooves) {
                EXPECT_TRUE(inside(g.name) && inside(g.path)) << g.index;
                for (const GrooveItem& f : g.fills)
                    EXPECT_TRUE(inside(f.name) && inside(f.path)) << f.index;
            }
}

class GroovePack : public testing::Test
{
protected:
    void SetUp() override
    {
        test::GrooveFixture fixture;
        fixture.groove({{36, 100, 0.0, 0.1}, {38, 90, 0.25, 0.1}, {42, 60, 0.5, 0.1}})
            .fill({{45, 110, 0.0, 0.05}, {36, 127, 0.75, 0.05}})
            .fill({{49, 120, 0.0, 0.5}})
            .groove({{51, 80, 0.0, 0.1}, {36, 70, 0.375, 0.1}}, 6, 3);
        text_ = fixture.catalogue();
        block_ = fixture.block();
        auto owned = std::make_unique<uint8_t[]>(block_.size());
        std::memcpy(owned.get(), block_.data(), block_.size());
        parsed_ = GrooveCatalogue::build(text_, std::move(owned), block_.size());
        ASSERT_NE(parsed_, nullptr);
        ASSERT_EQ(parsed_->itemCount(), 4u);
        bytes_ = writeGroovePack(*parsed_, text_.size());
        ASSERT_FALSE(bytes_.empty());
    }
    std::shared_ptr<const GrooveCatalogue> read(const AlignedPack& pack) const
    {
        return GrooveCatalogue::fromPack(pack.span(), text_.size(), block_.data(), block_.size());
    }

    std::string text_;
    std::vector<uint8_t> block_;
    std::shared_ptr<const GrooveCatalogue> parsed_;
    std::vector<uint8_t> bytes_;
};

TEST_F(GroovePack, GivesTheParsedCatalogueWithNotesInPlace)
{
    const AlignedPack pack(bytes_);
    const auto packed = read(pack);
    ASSERT_NE(packed, nullptr);
    test::expectSameCatalogue(*packed, *parsed_);
    expectTextsInside(*packed, pack);
    EXPECT_EQ(packed->block(), block_.data());
    EXPECT_TRUE(packed->notes(0).isView());
    const auto* events = reinterpret_cast<const uint8_t*>(&packed->notes(0).storedEvent(0));
    EXPECT_GE(events, pack.span().data());
    EXPECT_LT(events, pack.span().data() + pack.size);
}

TEST_F(GroovePack, RefusesAnotherCatalogueOrBlock)
{
    const AlignedPack pack(bytes_);
    EXPECT_EQ(
        GrooveCatalogue::fromPack(pack.span(), text_.size() + 1, block_.data(), block_.size()),
        nullptr);
    EXPECT_EQ(
        GrooveCatalogue::fromPack(pack.span(), text_.size(), block_.data(), block_.size() - 1),
        nullptr);
    EXPECT_EQ(GrooveCatalogue::fromPack(pack.span(), text_.size(), nullptr, block_.size()),
              nullptr);
}

// Every shorter pack, and packs with one word changed anywhere, are refused or read within
// their bytes (AddressSanitizer watches); whatever they give has items that the library can
// index.
TEST_F(GroovePack, DamagedPacksStayInsideTheirBytes)
{
    for (size_t size = 0; size < bytes_.size(); size += 3) {
        const AlignedPack pack(std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + size));
        EXPECT_EQ(read(pack), nullptr) << size;
    }
    for (size_t at = 0; at + 4 <= bytes_.size(); at += 4) {
        for (const uint32_t value : {0u, 1u, 0x7fffffffu, 0xffffffffu}) {
            std::vector<uint8_t> damaged = bytes_;
            std::memcpy(damaged.data() + at, &value, 4);
            const AlignedPack pack(damaged);
            const auto catalogue = read(pack);
            if (!catalogue)
                continue;
            for (const GrooveSuperStyle& s : catalogue->superStyles())
                for (const GrooveStyle& t : s.styles)
                    for (const GrooveItem& g : t.grooves) {
                        ASSERT_LT(g.index, catalogue->itemCount());
                        for (const GrooveItem& f : g.fills)
                            ASSERT_LT(f.index, catalogue->itemCount());
                    }
            expectTextsInside(*catalogue, pack);
            // Every event a view shows lies inside the pack.
            const auto* begin = reinterpret_cast<const uint8_t*>(pack.storage.data());
            for (uint32_t i = 0; i < catalogue->itemCount(); ++i) {
                const MidiEventList& notes = catalogue->notes(i);
                if (notes.count() == 0)
                    continue;
                const auto* first = reinterpret_cast<const uint8_t*>(&notes.storedEvent(0));
                const auto* end =
                    reinterpret_cast<const uint8_t*>(&notes.storedEvent(0) + notes.count());
                ASSERT_GE(first, begin);
                ASSERT_LE(end, begin + pack.size);
            }
        }
    }
}

// Texts are handed on as C strings: a pack whose item name lost its zero byte is refused, and
// no changed byte makes a text run on.
TEST_F(GroovePack, RefusesATextWithoutItsZeroByte)
{
    const AlignedPack intact(bytes_);
    const auto packed = read(intact);
    ASSERT_NE(packed, nullptr);
    const std::string_view name = packed->superStyles()[0].styles[0].grooves[0].name;
    ASSERT_FALSE(name.empty());
    const auto terminator = static_cast<size_t>(
        name.data() + name.size() - reinterpret_cast<const char*>(intact.span().data()));
    std::vector<uint8_t> damaged = bytes_;
    damaged[terminator] = 'x';
    EXPECT_EQ(read(AlignedPack(damaged)), nullptr);

    for (size_t at = 0; at < bytes_.size(); ++at) {
        damaged = bytes_;
        damaged[at] = 'x';
        const AlignedPack pack(damaged);
        if (const auto catalogue = read(pack))
            expectTextsInside(*catalogue, pack);
    }
}

}  // namespace
}  // namespace bf
