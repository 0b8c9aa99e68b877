// Draws every picture Keldora ships: the maker's logo (normal and wide, at
// 1x and 2x), the program icon at the hicolor theme sizes, and the Windows
// .ico with its palette images.  Output must be byte-identical from run to
// run, so there is no clock and the noise generator has a fixed seed.
//
// Usage: keldora_draw_assets <output-folder>

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLogoHeight = 101;
// 96 dpi, written explicitly so the PNG header never depends on the platform.
constexpr int kDotsPerMeter = 3780;

bool savePng(const QImage &image, const QDir &dir, const QString &name)
{
    QImage out = image;
    out.setDotsPerMeterX(kDotsPerMeter);
    out.setDotsPerMeterY(kDotsPerMeter);
    const QString path = dir.filePath(name);
    if (!out.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Small xorshift generator: the texture has to look random but be the same
// on every machine, which std:: distributions do not promise.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

private:
    std::uint32_t state_;
};

// ---------------------------------------------------------------- logo

QFont logoFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setBold(true);
    font.setPixelSize(100);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

// `width` is the picture width; `visibleWidth` is how much of it the about
// box actually shows (it clips a few columns on the right), so everything
// that matters is laid out within that.  All coordinates are logical pixels;
// `scale` gives the 2x pictures from the same drawing.
QImage drawLogo(int width, int visibleWidth, int scale)
{
    const int h = kLogoHeight;
    QImage image(width * scale, h * scale, QImage::Format_RGB32);
    image.fill(Qt::black);

    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);

        QLinearGradient sky(0, 0, visibleWidth * 0.35, h);
        sky.setColorAt(0.0, QColor(96, 150, 236));
        sky.setColorAt(0.55, QColor(44, 92, 198));
        sky.setColorAt(1.0, QColor(22, 52, 140));
        p.fillRect(QRectF(0, 0, width, h), sky);

        // Fine diagonal hatch gives the banner its woven look.
        p.setPen(QPen(QColor(255, 255, 255, 26), 0.8));
        for (int x = -h; x < width + h; x += 4)
            p.drawLine(QPointF(x, 0), QPointF(x + h, h));
        p.setPen(QPen(QColor(0, 0, 40, 22), 0.8));
        for (int x = 2; x < width + h; x += 4)
            p.drawLine(QPointF(x, 0), QPointF(x - h, h));
    }

    // Grain, per device pixel, so the 2x picture gets its own fine grain
    // rather than doubled blocks.
    Noise noise(0x4b454c44u);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = static_cast<int>(noise.next() % 17u) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255),
                           std::clamp(qGreen(c) + d, 0, 255),
                           std::clamp(qBlue(c) + d, 0, 255));
        }
    }

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);

    // Thin dark frame around the part that is shown.
    p.setPen(QPen(QColor(10, 28, 86), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, visibleWidth - 1.0, h - 1.0));

    const QColor red(222, 24, 32);
    const QColor darkRed(120, 8, 14);
    const qreal side = 13.0;
    const qreal margin = 2.0;
    auto square = [&](qreal x, qreal y) {
        p.setPen(QPen(darkRed, 1.0));
        p.setBrush(red);
        p.drawRect(QRectF(x + 0.5, y + 0.5, side - 1.0, side - 1.0));
    };
    square(margin, margin);
    square(visibleWidth - margin - side, h - margin - side);

    // The word is drawn as an outline path so that it scales exactly and
    // does not depend on hinting at either resolution.
    const QFont font = logoFont();
    QPainterPath word;
    word.addText(0, 0, font, QStringLiteral("Quorvane"));
    const QRectF bounds = word.boundingRect();
    const qreal boxWidth = visibleWidth - 2 * 9.0;
    const qreal boxHeight = 34.0;
    const qreal k = std::min(boxWidth / bounds.width(), boxHeight / bounds.height());
    // Centre the capitals (top of the outline down to the baseline) so the
    // tail of the Q hangs below the middle, as type normally sits.
    const qreal capHeight = -bounds.top() * k;
    QTransform place;
    place.translate((visibleWidth - bounds.width() * k) / 2.0 - bounds.left() * k,
                    (h - capHeight) / 2.0 + capHeight);
    place.scale(k, k);
    const QPainterPath text = place.map(word);

    // A pale halo under the letters keeps red readable on blue.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(250, 246, 236), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(text);
    p.setPen(QPen(darkRed, 0.6));
    p.setBrush(red);
    p.drawPath(text);
    p.end();
    return image;
}

// ---------------------------------------------------------------- icon

enum class IconStyle {
    Smooth, // antialiased, for the larger theme icons
    Pixel,  // one colour per pixel, for the smallest size and for palettes
    Mono    // as Pixel, but with a dark title bar that survives two colours
};

// A plain application window seen at an angle: its left edge is nearer to
// the viewer than its right edge.  The window is laid out flat in a
// 100 x 80 box and projected onto a trapezoid.
QImage drawIcon(int size, IconStyle style)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);

    const qreal s = size;
    QPolygonF flat;
    flat << QPointF(0, 0) << QPointF(100, 0) << QPointF(100, 80) << QPointF(0, 80);
    // At 16 pixels a steep slant breaks the edges into ragged steps, so
    // the smallest icon leans less.
    const qreal lean = size <= 16 ? 0.07 : 0.12;
    QPolygonF quad;
    quad << QPointF(0.06 * s, 0.08 * s) << QPointF(0.84 * s, (0.08 + lean) * s)
         << QPointF(0.84 * s, (0.84 - lean) * s) << QPointF(0.06 * s, 0.84 * s);
    QTransform project;
    if (!QTransform::quadToQuad(flat, quad, project))
        qFatal("icon projection is degenerate");

    const QColor outline(20, 24, 32);
    const QColor title = style == IconStyle::Mono ? QColor(0, 0, 0) : QColor(0, 224, 240);
    const QColor shadow(128, 128, 128, 150);
    const qreal titleBottom = size <= 16 ? 26.0 : 17.0;
    const int shift = std::max(1, static_cast<int>(std::lround(s * 0.07)));

    if (style != IconStyle::Smooth) {
        // At palette sizes a painter's aliased lines leave gaps and stray
        // corners along the slanted edges, so classify each pixel centre
        // in window space instead: edges then stay one pixel wide and closed.
        const QTransform back = project.inverted();
        auto windowAt = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= size || y >= size)
                return QPointF(-1, -1);
            return back.map(QPointF(x + 0.5, y + 0.5));
        };
        auto inside = [&](int x, int y) {
            const QPointF w = windowAt(x, y);
            return w.x() >= 0 && w.x() < 100 && w.y() >= 0 && w.y() < 80;
        };
        auto inTitle = [&](int x, int y) {
            return inside(x, y) && windowAt(x, y).y() < titleBottom;
        };
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                QColor c = Qt::transparent;
                if (inside(x, y)) {
                    const bool edge = !inside(x - 1, y) || !inside(x + 1, y)
                        || !inside(x, y - 1) || !inside(x, y + 1);
                    const bool bar = inTitle(x, y);
                    if (edge || (bar && !inTitle(x, y + 1)))
                        c = outline;
                    else
                        c = bar ? title : QColor(Qt::white);
                } else if (inside(x - shift, y - shift)) {
                    c = shadow;
                }
                image.setPixelColor(x, y, c);
            }
        return image;
    }

    const qreal pen = std::max<qreal>(1.0, s / 36.0);
    // Thin lines look crisp only when they run through pixel centres.
    const bool snap = size <= 48;
    auto at = [&](qreal wx, qreal wy) {
        QPointF d = project.map(QPointF(wx, wy));
        if (snap)
            d = QPointF(std::floor(d.x()) + 0.5, std::floor(d.y()) + 0.5);
        return d;
    };
    auto area = [&](qreal x0, qreal y0, qreal x1, qreal y1) {
        QPolygonF poly;
        poly << at(x0, y0) << at(x1, y0) << at(x1, y1) << at(x0, y1);
        return poly;
    };

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Shadow: the same outline pushed down and to the right.
    QPolygonF drop = area(0, 0, 100, 80);
    drop.translate(shift, shift);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawPolygon(drop);

    p.setBrush(Qt::white);
    p.drawPolygon(area(0, 0, 100, 80));
    p.setBrush(title);
    p.drawPolygon(area(0, 0, 100, titleBottom));

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(outline, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawLine(at(0, titleBottom), at(100, titleBottom));
    p.drawPolygon(area(0, 0, 100, 80));

    // Window buttons only where there are pixels enough to show them.
    if (size >= 48) {
        p.setPen(QPen(outline, pen * 0.75, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::white);
        const qreal b0 = titleBottom * 0.25;
        const qreal b1 = titleBottom * 0.75;
        p.drawPolygon(area(100 - 9 - (b1 - b0), b0, 100 - 9, b1));
        p.drawPolygon(area(100 - 13 - 2 * (b1 - b0), b0, 100 - 13 - (b1 - b0), b1));
    }
    p.end();
    return image;
}

// ---------------------------------------------------------------- .ico

// The standard 16 Windows colours, in the order icon files expect.
constexpr std::array<QRgb, 16> kPalette16 = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
    0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
    0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};
constexpr std::array<QRgb, 2> kPalette2 = {0xff000000, 0xffffffff};

// A picture reduced to palette indices plus a transparency mask.
struct Indexed {
    int size = 0;
    int bits = 0;
    std::vector<QRgb> palette;
    std::vector<std::uint8_t> index; // row-major, top row first
    std::vector<bool> clear;         // true where the ground shows through

    QImage preview() const
    {
        QImage out(size, size, QImage::Format_ARGB32);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int i = y * size + x;
                out.setPixel(x, y, clear[i] ? 0u : palette[index[i]]);
            }
        return out;
    }
};

int nearest(QRgb c, const std::vector<QRgb> &palette)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
        const long dr = qRed(c) - qRed(palette[i]);
        const long dg = qGreen(c) - qGreen(palette[i]);
        const long db = qBlue(c) - qBlue(palette[i]);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

Indexed quantise16(const QImage &source)
{
    Indexed out;
    out.size = source.width();
    out.bits = 4;
    out.palette.assign(kPalette16.begin(), kPalette16.end());
    for (int y = 0; y < out.size; ++y)
        for (int x = 0; x < out.size; ++x) {
            const QRgb c = source.pixel(x, y);
            const bool clear = qAlpha(c) < 128;
            out.clear.push_back(clear);
            out.index.push_back(clear ? 0 : static_cast<std::uint8_t>(nearest(c, out.palette)));
        }
    return out;
}

// Two colours: light to white, dark to black.  Mid greys (the shadow) become
// a black checkerboard with the ground showing through the other half, so
// they read as a shade on any desktop colour.
Indexed quantise2(const QImage &source)
{
    Indexed out;
    out.size = source.width();
    out.bits = 1;
    out.palette.assign(kPalette2.begin(), kPalette2.end());
    for (int y = 0; y < out.size; ++y)
        for (int x = 0; x < out.size; ++x) {
            const QRgb c = source.pixel(x, y);
            bool clear = qAlpha(c) < 128;
            const int luma = (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
            std::uint8_t i = 0;
            if (luma > 192)
                i = 1;
            else if (luma >= 64 && ((x + y) & 1))
                clear = true;
            out.clear.push_back(clear);
            out.index.push_back(clear ? 0 : i);
        }
    return out;
}

void put16(QByteArray &b, unsigned v)
{
    b.append(static_cast<char>(v & 0xff));
    b.append(static_cast<char>((v >> 8) & 0xff));
}

void put32(QByteArray &b, std::uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

int rowBytes(int width, int bits)
{
    return ((width * bits + 31) / 32) * 4;
}

// One icon image as stored in the file: header, palette, colour bits, mask.
QByteArray bitmapOf(const Indexed &img)
{
    const int n = img.size;
    const int xorRow = rowBytes(n, img.bits);
    const int andRow = rowBytes(n, 1);

    QByteArray b;
    put32(b, 40);          // header size
    put32(b, n);           // width
    put32(b, 2 * n);       // height covers colour bits and mask together
    put16(b, 1);           // planes
    put16(b, img.bits);
    put32(b, 0);           // uncompressed
    put32(b, (xorRow + andRow) * n);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);           // colours used: all of them
    put32(b, 0);
    for (QRgb c : img.palette) {
        b.append(static_cast<char>(qBlue(c)));
        b.append(static_cast<char>(qGreen(c)));
        b.append(static_cast<char>(qRed(c)));
        b.append('\0');
    }

    // Bitmaps are stored bottom row first.
    for (int y = n - 1; y >= 0; --y) {
        QByteArray row(xorRow, '\0');
        for (int x = 0; x < n; ++x) {
            const unsigned v = img.index[y * n + x];
            const int bit = x * img.bits;
            const int shift = 8 - img.bits - (bit % 8);
            row[bit / 8] = static_cast<char>(static_cast<unsigned char>(row[bit / 8]) | (v << shift));
        }
        b.append(row);
    }
    for (int y = n - 1; y >= 0; --y) {
        QByteArray row(andRow, '\0');
        for (int x = 0; x < n; ++x)
            if (img.clear[y * n + x])
                row[x / 8] = static_cast<char>(static_cast<unsigned char>(row[x / 8]) | (0x80u >> (x % 8)));
        b.append(row);
    }
    return b;
}

QByteArray icoOf(const std::vector<Indexed> &images)
{
    std::vector<QByteArray> bodies;
    for (const Indexed &img : images)
        bodies.push_back(bitmapOf(img));

    QByteArray file;
    put16(file, 0); // reserved
    put16(file, 1); // icon, not cursor
    put16(file, static_cast<unsigned>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Indexed &img = images[i];
        file.append(static_cast<char>(img.size));
        file.append(static_cast<char>(img.size));
        file.append(static_cast<char>(1 << img.bits)); // colour count
        file.append('\0');
        put16(file, 1);
        put16(file, img.bits);
        put32(file, static_cast<std::uint32_t>(bodies[i].size()));
        put32(file, offset);
        offset += static_cast<std::uint32_t>(bodies[i].size());
    }
    for (const QByteArray &body : bodies)
        file.append(body);
    return file;
}

bool saveFile(const QByteArray &data, const QDir &dir, const QString &name)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Works headless when run by hand as well as from the build.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output-folder>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    const QFontInfo used(logoFont());
    if (used.family() != QLatin1String("DejaVu Sans") && used.family() != QLatin1String("Liberation Sans"))
        std::fprintf(stderr, "warning: logo drawn with fallback font %s\n", qPrintable(used.family()));

    bool ok = true;
    ok &= savePng(drawLogo(150, 145, 1), dir, QStringLiteral("logo.png"));
    ok &= savePng(drawLogo(150, 145, 2), dir, QStringLiteral("logo@2x.png"));
    ok &= savePng(drawLogo(175, 173, 1), dir, QStringLiteral("logo-wide.png"));
    ok &= savePng(drawLogo(175, 173, 2), dir, QStringLiteral("logo-wide@2x.png"));

    // 16 pixels is too few for antialiased slanted edges to stay sharp.
    // 192 and 512 are the installed web app's.
    for (int size : {16, 32, 48, 64, 128, 192, 256, 512}) {
        const IconStyle style = size <= 16 ? IconStyle::Pixel : IconStyle::Smooth;
        ok &= savePng(drawIcon(size, style), dir, QStringLiteral("icon-%1.png").arg(size));
    }

    const Indexed mono32 = quantise2(drawIcon(32, IconStyle::Mono));
    const Indexed colour32 = quantise16(drawIcon(32, IconStyle::Pixel));
    const Indexed colour16 = quantise16(drawIcon(16, IconStyle::Pixel));
    ok &= savePng(mono32.preview(), dir, QStringLiteral("icon-32-mono.png"));
    ok &= savePng(colour32.preview(), dir, QStringLiteral("icon-32-colour.png"));
    ok &= savePng(colour16.preview(), dir, QStringLiteral("icon-16-colour.png"));
    ok &= saveFile(icoOf({mono32, colour32, colour16}), dir, QStringLiteral("keldora.ico"));

    return ok ? 0 : 1;
}
