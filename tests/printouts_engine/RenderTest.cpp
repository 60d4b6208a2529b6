/*
 * These tests draw single PageItems through PageRenderer onto a white image scaled to 10 pixels
 * per millimetre, then check where ink landed. tusz counts non-white pixels inside and outside a
 * millimetre rectangle and records the lowest inked row, so a test can demand ink in the object's
 * box and none beyond it. Further cases cover picture fitting, check boxes, strike-out, clipping
 * of text that does not fit, alignment, and agreement between textHeightMm and TextBlock heights.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "printouts/engine/Render.h"
#include "printouts/engine/TextMeasure.h"
#include "support/QtGtest.h"

using namespace rpr::report;

namespace {

// One millimetre is 10 pixels, so pixel (400, 300) lies at 40, 30 mm.
constexpr double kPxPerMm = 10;

// The item drawn alone on a white 100 x 60 mm sheet, 10 pixels per millimetre.
QImage narysuj(const PageItem& item) {
    QImage img(int(100 * kPxPerMm), int(60 * kPxPerMm), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // With this scale the renderer is handed millimetre coordinates and the 100 x 60 mm sheet
    // fills the 1000 x 600 pixel image.
    p.setTransform(QTransform::fromScale(kPxPerMm, kPxPerMm));
    PageRenderer r;
    r.drawItem(p, item);
    p.end();
    return img;
}

// Pixels that are not white, inside and outside a rectangle in millimetres.
struct Tusz {
    // Non-white pixels whose position falls inside the rectangle.
    int wewnatrz = 0;
    // Non-white pixels anywhere else on the image; a correctly placed item leaves this at 0.
    int poza = 0;
    // Largest y, in pixels, of any ink inside the rectangle, or -1 when there is none.
    int najnizszyWiersz = -1;
};

Tusz tusz(const QImage& img, const QRectF& mm) {
    // toAlignedRect rounds outward to whole pixels: for example (20, 15, 40, 20) mm becomes the
    // pixels 200..599 across and 150..349 down.
    const QRect px = QRectF(mm.topLeft() * kPxPerMm, mm.size() * kPxPerMm).toAlignedRect();
    Tusz t;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Only exact white is skipped, so anti-aliased grey counts as ink.
            if (line[x] == qRgb(255, 255, 255)) continue;
            if (px.contains(x, y)) {
                ++t.wewnatrz;
                t.najnizszyWiersz = std::max(t.najnizszyWiersz, y);
            } else {
                ++t.poza;
            }
        }
    }
    return t;
}

// Produces a solid 20 x 10 pixel PNG, which gives a 2 : 1 picture.
QByteArray png(const QColor& kolor) {
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(kolor);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// The 0.3 mm black line gives every kind something visible to draw.
PageItem element(ItemKind k, const QRectF& r) {
    PageItem i;
    i.kind = k;
    i.rect = r;
    i.lineWidth = 0.3;
    i.color = Qt::black;
    return i;
}

struct Przypadek {
    const char* nazwa;
    PageItem item;
};

TEST(Render, KazdyRodzajObiektuRysujeWSwoimMiejscu) {
    const QRectF r(20, 15, 40, 20);
    std::vector<Przypadek> przypadki;
    {
        PageItem t = element(ItemKind::Text, r);
        t.text = QStringLiteral("Zażółć gęślą jaźń");
        t.frame = Frame{true, true, true, true, 0.2, QColor(Qt::black)};
        przypadki.push_back({"tekst z ramką", t});
        // t was copied into the vector, so it can be reused here: with the frame and text cleared,
        // only the yellow fill can produce ink.
        t.frame = Frame{};
        t.fill = QColor(230, 230, 0);
        t.text.clear();
        przypadki.push_back({"samo tło tekstu", t});
    }
    {
        PageItem l = element(ItemKind::Line, r);
        l.line = QLineF(r.topLeft(), r.bottomRight());
        przypadki.push_back({"linia", l});
    }
    {
        PageItem k = element(ItemKind::Rect, r);
        k.fill = QColor(0, 0, 200);
        przypadki.push_back({"prostokąt", k});
    }
    {
        PageItem o = element(ItemKind::Picture, r);
        o.picture = png(Qt::red);
        przypadki.push_back({"obrazek", o});
    }
    {
        PageItem c = element(ItemKind::CheckBox, QRectF(20, 15, 8, 8));
        c.checked = true;
        // Without the frame, any ink comes from the mark alone.
        c.checkFrame = false;
        przypadki.push_back({"zaznaczone pole", c});
        c.mark = CheckMark::Check;
        przypadki.push_back({"ptaszek", c});
    }
    {
        PageItem h = element(ItemKind::RichText, r);
        h.text = QStringLiteral("<b>Pogrubiony</b> i <i>pochyły</i> tekst");
        przypadki.push_back({"tekst sformatowany", h});
    }
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Anti-aliasing may touch the pixel next to the edge.
        const Tusz t = tusz(narysuj(p.item), p.item.rect.adjusted(-0.2, -0.2, 0.2, 0.2));
        EXPECT_GT(t.wewnatrz, 0);
        EXPECT_EQ(t.poza, 0);
    }
}

TEST(Render, ObrazekZachowujeProporcjeIJestWysrodkowany) {
    PageItem o = element(ItemKind::Picture, QRectF(20, 10, 40, 40));
    o.picture = png(Qt::red);  // 2 : 1
    const QImage img = narysuj(o);
    // 40 x 20 mm in the middle of the 40 x 40 box: 20..60 by 20..40.
    EXPECT_EQ(img.pixel(400, 300), qRgb(255, 0, 0));
    // Pixel (400, 150) is at 40, 15 mm: inside the box but above the fitted picture, so it stays
    // white.
    EXPECT_EQ(img.pixel(400, 150), qRgb(255, 255, 255));
    EXPECT_EQ(tusz(img, QRectF(20, 20, 40, 20).adjusted(-0.1, -0.1, 0.1, 0.1)).poza, 0);
    o.keepAspect = false;
    // Without keepAspect the picture is stretched over the whole 40 x 40 box, which turns the 15
    // mm row red.
    EXPECT_EQ(narysuj(o).pixel(400, 150), qRgb(255, 0, 0));
}

TEST(Render, PoleNiezaznaczoneBezRamkiIPrzekreslenieTekstu) {
    PageItem c = element(ItemKind::CheckBox, QRectF(20, 15, 8, 8));
    c.checkFrame = false;
    // An unchecked box with no frame draws nothing at all.
    EXPECT_EQ(tusz(narysuj(c), c.rect).wewnatrz, 0);
    c.checkFrame = true;
    EXPECT_GT(tusz(narysuj(c), c.rect).wewnatrz, 0);

    // A struck-out word has ink across its middle, between the letters too.
    PageItem t = element(ItemKind::Text, QRectF(10, 10, 60, 10));
    t.text = QStringLiteral("ZGŁOSZENIE");
    t.font.size = 14;
    auto srodek = [&](const QImage& img) {
        int najdluzszy = 0;
        // Rows 100..199 and columns 100..699 are the 10..20 by 10..70 mm text box; the result is
        // the longest horizontal run of dark pixels (grey below 128) in any row.
        for (int y = 100; y < 200; ++y) {
            int ciag = 0;
            for (int x = 100; x < 700; ++x) {
                ciag = qGray(img.pixel(x, y)) < 128 ? ciag + 1 : 0;
                najdluzszy = std::max(najdluzszy, ciag);
            }
        }
        return najdluzszy;
    };
    const int bez = srodek(narysuj(t));
    t.font.strikeOut = true;
    const int z = srodek(narysuj(t));
    // Inside one glyph a run is short, but the strike line runs across the whole word, so its run
    // is more than three times longer.
    EXPECT_GT(z, 3 * bez);
}

TEST(Render, TekstWypelniaZmierzonaWysokoscINieWychodziZaObiekt) {
    PageItem t = element(ItemKind::Text, QRectF(10, 10, 40, 50));
    t.text = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe „Żuraw” spółka z o.o. w Łodzi");
    t.padding = 0.5;
    // The measuring width is 40 mm less the 0.5 mm padding on each side.
    const double wysokosc = textHeightMm(t.text, t.font, 40 - 1, true);
    ASSERT_GT(wysokosc, 8);  // several lines
    const Tusz pelny = tusz(narysuj(t), t.rect);
    EXPECT_EQ(pelny.poza, 0);
    // The last line ends within the measured height, and not far above it.
    const double dolMm = pelny.najnizszyWiersz / kPxPerMm;
    // The lowest ink row, converted to millimetres, is compared against the box top at 10 mm, plus
    // the padding, plus the measured height.
    EXPECT_LE(dolMm, 10 + 0.5 + wysokosc);
    EXPECT_GE(dolMm, 10 + 0.5 + wysokosc - 3);

    // Too little room: the text is cut at the object's edge.
    t.rect.setHeight(6);
    EXPECT_EQ(tusz(narysuj(t), t.rect).poza, 0);
    // Without wrapping the text is one line far wider than 40 mm, so the clip has to work across
    // as well as down.
    t.wordWrap = false;
    EXPECT_EQ(tusz(narysuj(t), t.rect).poza, 0);
}

TEST(Render, WyrownanieWPoziomieIPionie) {
    struct Wyrownanie {
        HAlign h;
        VAlign v;
        QRectF gdzie;  // the part of the 60 x 30 mm box where the ink must be
    };
    // The box spans 10..70 by 10..40 mm. Each expected area is the left or right half for Left or
    // Right and the top or bottom 10 mm for Top or Bottom; Center uses a 30 x 14 mm area around
    // the middle.
    const Wyrownanie przypadki[] = {
        {HAlign::Left, VAlign::Top, QRectF(10, 10, 30, 10)},
        {HAlign::Right, VAlign::Top, QRectF(40, 10, 30, 10)},
        {HAlign::Center, VAlign::Center, QRectF(25, 18, 30, 14)},
        {HAlign::Left, VAlign::Bottom, QRectF(10, 30, 30, 10)},
    };
    for (const auto& w : przypadki) {
        // Puts both enum values into one trace number, horizontal in the tens and vertical in the
        // units.
        SCOPED_TRACE(int(w.h) * 10 + int(w.v));
        PageItem t = element(ItemKind::Text, QRectF(10, 10, 60, 30));
        t.text = QStringLiteral("Kasa");
        t.align = w.h;
        t.valign = w.v;
        const Tusz s = tusz(narysuj(t), w.gdzie);
        EXPECT_GT(s.wewnatrz, 0);
        EXPECT_EQ(s.poza, 0);
    }
}

}  // namespace

// A short single line is measured without a layout; its height is that of the laid-out line.
TEST(Render, KrotkiWierszMaWysokoscJakPoZlozeniu) {
    const struct {
        const char* rodzina;
        double rozmiar;
        bool pogrubiona;
    } czcionki[] = {{"Arial", 10, false},
                    {"Arial", 8, true},
                    {"Times New Roman", 12, false},
                    {"Courier New", 9, false},
                    {"DejaVu Sans", 14.5, true}};
    for (const auto& c : czcionki) {
        FontSpec f;
        f.family = QString::fromLatin1(c.rodzina);
        f.size = c.rozmiar;
        f.bold = c.pogrubiona;
        // For every font and both strings, the fast measurement must match the laid-out block to
        // within 1e-9 mm.
        for (const QString& t :
             {QStringLiteral("Sklep 12"), QStringLiteral("Żółw Sp. z o.o., Łódź")})
            EXPECT_NEAR(textHeightMm(t, f, 150, true), TextBlock(t, f, 150, true).heightMm(), 1e-9)
                << c.rodzina << " " << t.toStdString();
    }
}
