// The headless backend's kept frames: whatever was presented before and
// however the frames' pictures are reused, each kept frame reads back as the
// picture presented.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "wincore/headless/THeadlessBackend.h"

namespace {

constexpr int W = 800, H = 480; // no picture is larger

// What the program draws into: a picture with a padded pitch, told to the
// backend with the parts that changed since the frame before.
struct Picture {
    int width = 0, height = 0, stride = 0;
    std::vector<uint32_t> pixels;
    uint32_t paints = 0;

    void Resize(int w, int h)
    {
        width = w, height = h, stride = w + 3;
        pixels.assign(size_t(stride) * size_t(h), 0xDEADBEEFu);
        Paint(RECT{0, 0, w, h});
    }
    // New pixels in r (cut to the picture), each unlike the pixel there
    // before: a run of distinct values starting elsewhere for each paint.
    void Paint(const RECT& r)
    {
        static const std::vector<uint32_t> values = [] {
            std::vector<uint32_t> v(2 * size_t(W) * H);
            for (size_t i = 0; i < v.size(); ++i)
                v[i] = uint32_t(i) * 2654435761u + 1;
            return v;
        }();
        const size_t start = (++paints * 4099u) % (size_t(W) * H);
        const LONG left = std::max<LONG>(r.left, 0), right = std::min<LONG>(r.right, width);
        for (LONG y = std::max<LONG>(r.top, 0); left < right && y < std::min<LONG>(r.bottom, height); ++y)
            std::memcpy(&pixels[size_t(y) * size_t(stride) + size_t(left)],
                        &values[start + size_t(y) * size_t(width) + size_t(left)], size_t(right - left) * 4);
    }
    std::vector<uint32_t> Upright() const
    {
        std::vector<uint32_t> out;
        out.reserve(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            out.insert(out.end(), pixels.begin() + y * stride, pixels.begin() + y * stride + width);
        return out;
    }
};

// One present: the picture's size, the rectangles painted anew, and the parts
// told (none: the frame gives no parts at all).
struct Present {
    int width, height;
    std::vector<RECT> painted;
    std::vector<RECT> told;
    bool tellParts = true;
};

struct Case {
    const char* name;
    size_t framesKept;
    std::vector<Present> presents;
};

const RECT kWhole{0, 0, W, H};
const RECT kClock{660, 8, 780, 32};
const RECT kRow{0, 200, W, 201};
const RECT kCorner{700, 400, W, H};

// The first present of each case is a whole frame.
Present Whole(int w = W, int h = H) { return {w, h, {}, {RECT{0, 0, w, h}}}; }
Present Changed(std::vector<RECT> rects) { return {W, H, rects, rects}; }

const std::vector<Case> kCases = {
    {"full frame", 1, {Whole(), Changed({kWhole})}},
    {"one changed row", 1, {Whole(), Changed({kRow})}},
    {"the first and the last row and column", 1,
     {Whole(), Changed({RECT{0, 0, W, 1}}), Changed({RECT{0, H - 1, W, H}}), Changed({RECT{0, 0, 1, H}}),
      Changed({RECT{W - 1, 0, W, H}})}},
    {"a region on the right and bottom edges", 1, {Whole(), Changed({kCorner})}},
    {"a part reaching past the edges", 2,
     {Whole(), {W, H, {RECT{760, 450, W, H}}, {RECT{760, 450, W + 40, H + 30}}},
      {W, H, {RECT{0, 0, 8, 8}}, {RECT{-20, -20, 8, 8}}}}},
    {"two parts far apart on the same rows", 1, {Whole(), Changed({RECT{0, 50, 10, 60}, RECT{790, 50, W, 60}})}},
    {"the window's size changes", 2,
     {Whole(), Changed({kClock}), {H, W, {RECT{0, 0, H, W}}, {kClock}}, {W, H, {kWhole}, {kClock}},
      Changed({kRow}), Changed({kClock})}},
    {"the window's size changes, one frame kept", 1,
     {Whole(), {W / 2, H / 2, {RECT{0, 0, W / 2, H / 2}}, {RECT{0, 0, 4, 4}}}, {W, H, {kWhole}, {RECT{0, 0, 4, 4}}}}},
    {"a second present changing nothing", 1, {Whole(), Changed({kClock}), Changed({RECT{10, 10, 10, 10}})}},
    {"a second present changing nothing, told no parts", 2, {Whole(), Changed({kClock}), {W, H, {}, {}}}},
    {"a present told no parts after painting", 2,
     {Whole(), {W, H, {kClock}, {}, false}, Changed({kRow}), Changed({kCorner})}},
    // The frame reused is older than the frame before: what changed since
    // then is all on it, none of its own pixels left.
    {"each frame a different region, two kept", 2,
     {Whole(), Changed({kClock}), Changed({kRow}), Changed({kCorner}), Changed({kClock}), Changed({kRow})}},
    {"each frame a different region, five kept", 5,
     {Whole(), Changed({kClock}), Changed({kRow}), Changed({kCorner}), Changed({RECT{0, 0, 30, 30}}),
      Changed({RECT{300, 100, 500, 300}}), Changed({kClock}), Changed({kRow}), Changed({kCorner}),
      Changed({RECT{0, 0, 30, 30}})}},
};

TEST(HeadlessFrames, EachKeptFrameReadsBackAsPresented)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        THeadlessBackend backend(W, H);
        backend.SetFrameLimit(c.framesKept);
        Picture picture;
        std::vector<std::vector<uint32_t>> shown;
        for (size_t i = 0; i < c.presents.size(); ++i) {
            SCOPED_TRACE("present " + std::to_string(i));
            const Present& p = c.presents[i];
            if (p.width != picture.width || p.height != picture.height)
                picture.Resize(p.width, p.height);
            for (const RECT& r : p.painted)
                picture.Paint(r);
            TWinFrame frame;
            frame.pixels = reinterpret_cast<const uint8_t*>(picture.pixels.data());
            frame.pitch = picture.stride * 4;
            frame.width = p.width;
            frame.height = p.height;
            frame.parts = p.tellParts ? p.told.data() : nullptr;
            frame.partCount = p.tellParts ? int(p.told.size()) : 0;
            backend.Present(frame);
            shown.push_back(picture.Upright());

            const auto& frames = backend.Frames();
            ASSERT_EQ(frames.size(), std::min(shown.size(), c.framesKept));
            for (size_t k = 0; k < frames.size(); ++k) {
                const auto& f = frames[frames.size() - 1 - k];
                const auto& want = shown[shown.size() - 1 - k];
                EXPECT_EQ(f.width * f.height, int(want.size()));
                EXPECT_TRUE(f.pixels == want) << "kept frame " << k << " back differs";
            }
        }
    }
}

} // namespace
