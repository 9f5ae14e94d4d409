// Pictures drawn from shapes kept on disk: a kept picture is the drawn one, a bad entry is drawn
// again, no folder means no cache, and the key follows every value the pixels depend on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/render/ShapeImage.h"
#include "support/Files.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Built anew and returned by value, so a caller can change its copy freely. The order matters: the
// key test reaches the ring as shapes[0] and the bar as shapes[1]. Between them they set rotation,
// width, gradient, second colour and outline, so those changes start from known values.
ShapeImage Badge() {
    ShapeImage img;
    img.size = {24, 20};
    img.background = PaletteColor(Color(0.1f, 0.2f, 0.3f, 0.5f));
    ShapeImage::Shape ring;
    ring.kind = "ring";
    ring.center = {12, 10};
    ring.radius = {8, 6};
    ring.width = 2;
    ring.rotation = 30;
    ring.color = PaletteColor(Color(1, 0.5f, 0, 1));
    ShapeImage::Shape bar;
    bar.center = {12, 4};
    bar.size = {18, 4};
    bar.gradient = "horizontal";
    bar.color2 = PaletteColor(Color(0, 0, 1, 0.8f));
    bar.outline = PaletteColor(Color::Black());
    bar.outlineWidth = 1;
    img.shapes = {ring, bar};
    return img;
}

// ShapeImage::Cache() is one cache shared by the whole process, so each test points it at a folder
// of its own and hands it back afterwards.
class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(::testing::TempDir()) / (std::string("picture-cache-") + info->name());
        // Files left by a run that broke off would turn the "first use" into a read.
        fs::remove_all(folder_);
        ShapeImage::Cache().SetFolder(folder_.string());
    }
    void TearDown() override {
        // Also needed after a test that leaves the cache pointing somewhere unusable.
        ShapeImage::Cache().UseDefaultFolder();
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

}  // namespace

TEST_F(PictureCacheTest, KeptPicturesAreTheDrawnOnesAndBadEntriesAreDrawnAgain) {
    const ShapeImage img = Badge();
    const std::vector<uint8_t> drawn = img.Rasterize();
    EXPECT_EQ(img.RasterizeKept(), drawn) << "first use: drawn and kept";
    const fs::path entry = ShapeImage::Cache().EntryPath(img.KeyText());
    ASSERT_TRUE(fs::exists(entry));
    const std::string good = ReadBytes(entry);
    // An entry is header, key text, then pixels. The damage offsets below rely on this: size - 5
    // lands in the pixels, kHeaderBytes + 2 in the key text.
    ASSERT_EQ(good.size(), DiskCache::kHeaderBytes + img.KeyText().size() + drawn.size());
    EXPECT_EQ(img.RasterizeKept(), drawn) << "from the cache";

    // XOR with 0x40 flips one bit, so the byte surely differs while the length stays right.
    auto flip = [&](size_t at) {
        std::string b = good;
        b[at] = char(b[at] ^ 0x40);
        return b;
    };
    const struct {
        const char* what;
        std::string bytes;
    } damage[] = {
        {"a pixel changed", flip(good.size() - 5)},
        {"the version changed", flip(8)},
        {"the key text changed", flip(DiskCache::kHeaderBytes + 2)},
        {"cut short", good.substr(0, good.size() - 7)},
        {"a byte too many", good + "x"},
        {"empty", ""},
    };
    // Equal pixels show the bad bytes were not used; equal file bytes show the entry was replaced.
    for (const auto& d : damage) {
        WriteBytes(entry, d.bytes);
        EXPECT_EQ(img.RasterizeKept(), drawn) << d.what;
        EXPECT_EQ(ReadBytes(entry), good) << d.what << ": written again";
    }

    ShapeImage::Cache().SetFolder("");
    EXPECT_EQ(img.RasterizeKept(), drawn) << "no cache";
    ShapeImage::Cache().SetFolder((folder_ / "file").string());
    // The temporary stream closes at the end of this statement, so a plain file stands where the
    // cache expects its folder before the next call.
    std::ofstream(folder_ / "file") << "not a folder";
    EXPECT_EQ(img.RasterizeKept(), drawn) << "a cache that cannot be written";
}

TEST_F(PictureCacheTest, TheKeyFollowsEveryValueThePixelsDependOn) {
    const std::string base = Badge().KeyText();
    // Without this, a key that varied from call to call would pass every inequality below.
    EXPECT_EQ(Badge().KeyText(), base);
    const std::pair<const char*, std::function<void(ShapeImage&)>> changes[] = {
        {"size", [](ShapeImage& i) { i.size.x += 1; }},
        {"background", [](ShapeImage& i) { i.background.value.g += 0.01f; }},
        {"kind", [](ShapeImage& i) { i.shapes[0].kind = "ellipse"; }},
        {"center", [](ShapeImage& i) { i.shapes[0].center.y += 0.001f; }},
        {"rotation", [](ShapeImage& i) { i.shapes[0].rotation = 31; }},
        {"width", [](ShapeImage& i) { i.shapes[0].width = 2.5f; }},
        {"a palette colour resolving otherwise", [](ShapeImage& i) { i.shapes[0].color.value.r = 0.9f; }},
        {"gradient", [](ShapeImage& i) { i.shapes[1].gradient = "vertical"; }},
        {"second colour", [](ShapeImage& i) { i.shapes[1].color2.value.a = 1; }},
        {"outline", [](ShapeImage& i) { i.shapes[1].outline.value.b = 0.2f; }},
        {"outline width", [](ShapeImage& i) { i.shapes[1].outlineWidth = 2; }},
        {"points", [](ShapeImage& i) { i.shapes[1].points.push_back({1, 2}); }},
        {"a shape more", [](ShapeImage& i) { i.shapes.push_back(i.shapes[0]); }},
    };
    for (const auto& [what, change] : changes) {
        // A fresh picture each round keeps every difference down to one change.
        ShapeImage img = Badge();
        change(img);
        EXPECT_NE(img.KeyText(), base) << what;
        // Pictures sharing a path would keep overwriting each other's entry.
        EXPECT_NE(ShapeImage::Cache().EntryPath(img.KeyText()), ShapeImage::Cache().EntryPath(base)) << what;
    }
}
