// Image strips, image lists with change links, and the shared glyph strips of the
// speed buttons.
#include "controls/ctlcontainers.h"
#include "ctldraw_fixture.h"

namespace {

QImage Solid(int w, int h, QRgb rgb) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(rgb);
  return image;
}

// Images of 16 x 16, each a solid colour with a lime corner pixel.
QImage Glyph(QRgb rgb) {
  QImage image = Solid(16, 16, rgb);
  // The lime pixel at the bottom-left corner serves as the transparent colour in the masked tests.
  // It shows whether masking removed exactly that pixel.
  image.setPixel(0, 15, qRgb(0, 255, 0));
  return image;
}

TEST(CtlImageStrip, AddChecksTheSize) {
  TCtlImageListItem strip(16, 16);
  // A 32-wide image on a 16-wide strip is split into two images, and Add returns the index of the
  // first, so the next Add returns 2.
  EXPECT_EQ(strip.Add(Solid(32, 16, qRgb(255, 0, 0))), 0);
  EXPECT_EQ(strip.Count(), 2);
  EXPECT_EQ(strip.Add(Solid(16, 16, qRgb(0, 0, 255))), 2);
  // Images sit side by side, so image 2 covers x from 32 to 48.
  EXPECT_EQ(strip.ImageRect(2), (TRect{32, 0, 48, 16}));
  // A width that is not a multiple of 16, a height of 15 and a null image are all refused, and the
  // count stays at 3.
  for (const QImage& wrong : {Solid(20, 16, 0), Solid(16, 15, 0), QImage()}) {
    EXPECT_EQ(MessageOf<EInvalidGraphicOperation>([&] { strip.Add(wrong); }),
              QString::fromUtf8("Ungültige Bildgröße"));
  }
  EXPECT_EQ(strip.Count(), 3);
}

TEST(CtlImageStrip, AStripWiderThan32768IsRefused) {
  TCtlImageListItem strip(1024, 1);
  // A 32768-wide image becomes 32 images of 1024. One more would make the strip wider than 32768,
  // so it is refused and the count stays at 32.
  strip.Add(Solid(32768, 1, 0));
  EXPECT_EQ(MessageOf<EInvalidGraphicOperation>([&] { strip.Add(Solid(1024, 1, 0)); }), "Zu viele Bilder");
  EXPECT_EQ(strip.Count(), 32);
}

TEST(CtlImageStrip, DeleteReplaceAndSizeChanges) {
  TCtlImageListItem strip(4, 4);
  strip.Add(Solid(4, 4, qRgb(255, 0, 0)));
  strip.Add(Solid(4, 4, qRgb(0, 255, 0)));
  strip.Add(Solid(4, 4, qRgb(0, 0, 255)));
  // Deleting index 0 shifts the rest down, so the green image becomes 0 and the blue one 1.
  strip.Delete(0);
  EXPECT_EQ(strip.Count(), 2);
  EXPECT_EQ(strip.Pixel(0, 1, 1), clLime);
  EXPECT_EQ(strip.Pixel(1, 1, 1), clBlue);
  EXPECT_EQ(strip.ImageRect(1), (TRect{4, 0, 8, 4}));
  strip.Replace(0, Solid(4, 4, qRgb(255, 255, 0)));
  EXPECT_EQ(strip.GetBitmap(0).pixel(3, 3) & 0xFFFFFF, 0xFFFF00u);
  // An index past the end gives clNone rather than an error.
  EXPECT_EQ(strip.Pixel(5, 0, 0), clNone);
  strip.SetWidth(0); // ignored
  EXPECT_EQ(strip.Count(), 2);
  strip.SetHeight(8);
  // A new height empties the strip.
  EXPECT_EQ(strip.Count(), 0);
}

using StripDrawTest = DrawTest;

TEST_F(StripDrawTest, MaskedImagesDrawTransparently) {
  TCtlImageListItem masked(16, 16), plain(16, 16);
  masked.SetTransparentColor(clLime);
  masked.SetMasked(true);
  masked.Add(Glyph(qRgb(255, 0, 0)));
  masked.Add(Glyph(qRgb(0, 0, 255)));
  plain.Add(Glyph(qRgb(255, 0, 0)));
  // Drawing the blue image masked leaves its lime corner undrawn, giving 255 blue pixels and white
  // background at (0, 15).
  masked.Draw(*canvas, 0, 0, 1);
  plain.Draw(*canvas, 20, 0, 0);
  masked.DrawDisabled(*canvas, 40, 0, 0);
  Finish();
  EXPECT_EQ(Count(clBlue), 255);
  EXPECT_EQ(At(0, 15), 0xFFFFFFu);
  EXPECT_EQ(Count(clLime, QRect(20, 0, 16, 16)), 1); // unmasked: drawn whole
  // The disabled image is counted over 18 x 18 from x 40, and none of its lime corner may show.
  EXPECT_GT(Count(clBtnShadow, QRect(40, 0, 18, 18)), 200);
  EXPECT_EQ(Count(clLime, QRect(40, 0, 18, 18)), 0);
}

TEST(CtlImageStrip, MaskedSwitchesEveryImage) {
  TCtlImageListItem strip(4, 4);
  strip.SetTransparentColor(clLime);
  strip.Add(Solid(8, 4, qRgb(0, 255, 0)));
  // Switching to masked after the image was added still makes its all-lime pixels transparent, so
  // the white fill shows at (1, 1).
  strip.SetMasked(true); // the mask is made from the transparent colour
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    TCanvas canvas(painter);
    strip.Draw(canvas, 0, 0, 0);
  }
  EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(StripDrawTest, MaskedStripKeepsTheTransparentPixel) {
  TCtlImageListItem strip(16, 16);
  strip.SetTransparentColor(clLime);
  strip.SetMasked(true);
  strip.Add(Glyph(qRgb(255, 0, 0)));
  strip.Draw(*canvas, 0, 0, 0);
  Finish();
  EXPECT_EQ(At(0, 15), 0xFFFFFFu);
  EXPECT_TRUE(Is(1, 15, clRed));
}

TEST(CtlImageList, ChangesReachTheRegisteredLinks) {
  int told = 0;
  auto link = std::make_unique<TCtlChangeLink>();
  link->OnChange = [&](TCtlBaseContainer*) { ++told; };
  {
    TCtlCustomImageList list;
    // The link is registered before the change, so Change reaches it exactly once.
    list.RegisterChanges(*link);
    TCtlImageListItem& item = list.Add(8, 8);
    item.Add(Solid(16, 8, 0));
    list.Change();
    EXPECT_EQ(told, 1);
    // The 16 x 8 image added to an 8 x 8 item becomes two images, so index 1 is valid and 2 is
    // not.
    EXPECT_EQ(list.ImageCount(0), 2);
    EXPECT_TRUE(list.ValidIndex(0, 1));
    EXPECT_FALSE(list.ValidIndex(0, 2));
    EXPECT_FALSE(list.ValidIndex(1, 0));
    EXPECT_EQ(list.Bounds(0), (TRect{0, 0, 8, 8}));
    EXPECT_EQ(link->Container(), &list);
    TCtlCustomImageList other;
    other.RegisterChanges(*link); // moves to the other list
    // After the move the first list's changes no longer reach the link, so the count stays 1.
    list.Change();
    EXPECT_EQ(told, 1);
  }
  EXPECT_EQ(link->Container(), nullptr); // the list went away
  // The link outlives the list it was registered with, and the list's destruction clears its
  // container.
  link.reset();
}

TEST(CtlGlyphCache, ButtonsOfOneSizeShareAStripAndItsSlots) {
  TCtlGlyphCache& cache = CtlGlyphCache();
  // The cache is shared by the whole program, so counts are taken relative to its size at the
  // start.
  const int before = cache.Count();
  // Two buttons with four 16 x 16 images each.
  TCtlGlyphList& first = cache.GetList(16, 16);
  TCtlGlyphList& second = cache.GetList(16, 16);
  ASSERT_EQ(&first, &second);
  EXPECT_EQ(cache.Count(), before + 1);
  EXPECT_NE(&cache.GetList(16, 14), &first);
  cache.ReturnList(cache.GetList(16, 14)); // unused: freed at once
  std::vector<int> a, b;
  for (int i = 0; i < 4; ++i)
    a.push_back(first.AddMasked(Glyph(qRgb(255, 0, 0)), clLime));
  for (int i = 0; i < 4; ++i)
    b.push_back(second.AddMasked(Glyph(qRgb(0, 0, 255)), clLime));
  EXPECT_EQ(a, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(b, (std::vector<int>{4, 5, 6, 7}));
  // Both buttons share one strip, so the use count covers all eight slots.
  EXPECT_EQ(first.UseCount(), 8);
  // The first button goes: its slots are taken again by the next images.
  for (int index : a)
    first.Delete(index);
  cache.ReturnList(first);
  // The list stays in the cache while the other button still uses it.
  EXPECT_EQ(cache.Count(), before + 1);
  // The freed slot 0 is used again, but the strip keeps its eight images.
  EXPECT_EQ(second.AddMasked(Glyph(qRgb(255, 255, 0)), clLime), 0);
  EXPECT_EQ(second.Pixel(0, 5, 5), clYellow);
  EXPECT_EQ(second.Count(), 8);
  // And the second: the strip is freed.
  second.Delete(0);
  for (int index : b)
    second.Delete(index);
  // Deleting a slot that is already free changes nothing, so the use count reaches 0 exactly once.
  second.Delete(0); // twice: no effect
  EXPECT_EQ(second.UseCount(), 0);
  cache.ReturnList(second);
  // With no slot in use, returning the list frees it and the cache is back to its starting size.
  EXPECT_EQ(cache.Count(), before);
}

} // namespace
