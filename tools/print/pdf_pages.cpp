// Setting the pages with Cairo's PDF surface and Pango. Each page of the job
// keeps the printer's grid of 95 columns and 62 lines, shrunk where the paper
// and its margins are narrower than 12 characters per inch and 6 lines per
// inch would need. A text field stands at its columns but takes the width of
// its shaped text: right-aligned at the column where the job ends it (where a
// Persian reader begins), or centred where the job centred it.
#include "pdf_pages.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "job_pages.h"
#include "line_layout.h"

namespace fehrest::tools {
namespace {

constexpr double kMargin = 36;        // half an inch on every side
constexpr double kColumnWidth = 6;    // 12 characters per inch
constexpr double kLinePitch = 12;     // ESC 2: 1/6 inch
constexpr int kJobColumns = 95;       // a border, 93 columns, a border
constexpr int kJobLines = 62;         // a full page of the job
constexpr double kTypeToPitch = 0.8;  // type size against the line pitch
constexpr double kRuleWidth = 0.6;
constexpr double kDoubleRuleGap = 1.0;  // between the two strokes of a double rule

struct Colour {
    double r, g, b;
};

// ESC r 0..6 on paper: black, magenta, cyan, violet, yellow (darkened to read
// on white), red, green.
constexpr Colour kInks[kColourCount] = {
    {0, 0, 0},          {0.80, 0.05, 0.55}, {0.00, 0.55, 0.75}, {0.45, 0.15, 0.65},
    {0.75, 0.60, 0.00}, {0.85, 0.15, 0.10}, {0.00, 0.50, 0.20},
};

struct Geometry {
    double left = 0, top = 0;  // of the grid's first cell
    double column = kColumnWidth, pitch = kLinePitch;
};

Geometry GeometryOf(const Paper& paper, const PrintedPage& page) {
    std::size_t widest = kJobColumns;
    for (const PrintedLine& line : page.lines) widest = std::max(widest, line.cells.size());
    const int columns = static_cast<int>(widest);
    const int lines = std::max(kJobLines, static_cast<int>(page.lines.size()));
    Geometry g;
    g.column = std::min(kColumnWidth, (paper.width - 2 * kMargin) / columns);
    g.pitch = std::min(kLinePitch, (paper.height - 2 * kMargin) / lines);
    g.left = (paper.width - columns * g.column) / 2;
    g.top = (paper.height - lines * g.pitch) / 2;
    return g;
}

struct Type {
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;
    PangoFontDescription* regular = nullptr;
    PangoFontDescription* bold = nullptr;
    double size = 0;      // the size the descriptions carry
    double baseline = 0;  // from the top of a line to its baseline
};

void SetTypeSize(Type& type, const Geometry& g) {
    const double size = g.pitch * kTypeToPitch;
    if (size == type.size) return;
    type.size = size;
    pango_font_description_set_absolute_size(type.regular, size * PANGO_SCALE);
    pango_font_description_set_absolute_size(type.bold, size * PANGO_SCALE);
    PangoFontMetrics* metrics = pango_context_get_metrics(type.context, type.regular, nullptr);
    const double ascent = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
    const double descent = pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
    pango_font_metrics_unref(metrics);
    type.baseline = (g.pitch + ascent - descent) / 2;
}

Type OpenType(cairo_t* cr) {
    Type type;
    type.context = pango_cairo_create_context(cr);
    // Shaped widths as the font gives them, not rounded to a screen's pixels.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(type.context, options);
    cairo_font_options_destroy(options);
    pango_context_set_base_dir(type.context, PANGO_DIRECTION_RTL);
    type.layout = pango_layout_new(type.context);
    pango_layout_set_auto_dir(type.layout, FALSE);
    type.regular = pango_font_description_new();
    pango_font_description_set_family(type.regular, kTypeFamily);
    type.bold = pango_font_description_copy(type.regular);
    pango_font_description_set_weight(type.bold, PANGO_WEIGHT_BOLD);
    return type;
}

void CloseType(Type& type) {
    pango_font_description_free(type.bold);
    pango_font_description_free(type.regular);
    g_object_unref(type.layout);
    g_object_unref(type.context);
}

void SetInk(cairo_t* cr, std::uint8_t colour) {
    const Colour& c = kInks[colour < kColourCount ? colour : 0];
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

double ColumnX(const Geometry& g, int column) {
    return g.left + column * g.column;
}

struct Span {
    double from, to;
};

// Draws the field and gives the width it took on the line.
Span DrawField(cairo_t* cr, Type& type, const Geometry& g, double lineTop, const TextField& f) {
    pango_layout_set_font_description(type.layout, f.bold ? type.bold : type.regular);
    pango_layout_set_text(type.layout, f.text.data(), static_cast<int>(f.text.size()));
    PangoRectangle ink, logical;
    pango_layout_get_extents(type.layout, &ink, &logical);
    const double width = logical.width / double(PANGO_SCALE);
    const double pad = g.column / 2;
    const double roomFrom = ColumnX(g, f.roomFirst) + pad,
                 roomTo = ColumnX(g, f.roomLast + 1) - pad;
    const double end = std::min(ColumnX(g, f.last + 1), roomTo);
    const double centre = (ColumnX(g, f.first) + ColumnX(g, f.last + 1)) / 2;
    // Too wide for its room: condensed to fit rather than run over the frame.
    double room = f.anchor == Anchor::kCentre ? roomTo - roomFrom : end - roomFrom;
    const double scale = width > room && room > 0 ? room / width : 1.0;
    double x = f.anchor == Anchor::kCentre ? centre - width * scale / 2 : end - width * scale;
    x = std::max(x, std::min(roomFrom, end - width * scale));
    cairo_save(cr);
    SetInk(cr, f.colour);
    cairo_translate(cr, x, lineTop + type.baseline);
    cairo_scale(cr, scale, 1);
    cairo_move_to(cr, -logical.x / double(PANGO_SCALE),
                  -pango_layout_get_baseline(type.layout) / double(PANGO_SCALE));
    pango_cairo_show_layout(cr, type.layout);
    cairo_restore(cr);
    return {x, x + width * scale};
}

void AddStroke(cairo_t* cr, int weight, bool horizontal, double fixed, double from, double to) {
    const double offsets[2][2] = {{0, 0}, {-kDoubleRuleGap, kDoubleRuleGap}};
    for (int k = 0; k < weight; ++k) {
        const double at = fixed + offsets[weight - 1][k];
        if (horizontal) {
            cairo_move_to(cr, from, at);
            cairo_line_to(cr, to, at);
        } else {
            cairo_move_to(cr, at, from);
            cairo_line_to(cr, at, to);
        }
    }
}

void FillShade(cairo_t* cr, const Geometry& g, double lineTop, const BoxCell& box) {
    const double x = ColumnX(g, box.column), w = g.column, h = g.pitch;
    double alpha = 1, rx = x, ry = lineTop, rw = w, rh = h;
    switch (box.shade) {
        case Shade::kLight:
            alpha = 0.25;
            break;
        case Shade::kMedium:
            alpha = 0.5;
            break;
        case Shade::kDark:
            alpha = 0.75;
            break;
        case Shade::kLower:
            ry += h / 2, rh = h / 2;
            break;
        case Shade::kUpper:
            rh = h / 2;
            break;
        case Shade::kLeft:
            rw = w / 2;
            break;
        case Shade::kRight:
            rx += w / 2, rw = w / 2;
            break;
        default:
            break;
    }
    const Colour& c = kInks[box.colour < kColourCount ? box.colour : 0];
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
    cairo_rectangle(cr, rx, ry, rw, rh);
    cairo_fill(cr);
}

// A horizontal piece of rule, cut where text stands in it.
struct Rule {
    double from, to;
    int weight;
    std::uint8_t colour;
};

// A rule stops a blank's width short of the text set into it, as in the job.
void StrokeRules(cairo_t* cr, std::vector<Rule>& rules, const std::vector<Span>& texts,
                 const Geometry& g, double y) {
    const double gap = g.column;
    std::sort(rules.begin(), rules.end(),
              [](const Rule& a, const Rule& b) { return a.from < b.from; });
    for (std::size_t i = 0; i < rules.size();) {
        // Pieces that meet, of one weight and colour, go out as one stroke.
        Rule joined = rules[i++];
        while (i < rules.size() && rules[i].from <= joined.to && rules[i].weight == joined.weight &&
               rules[i].colour == joined.colour)
            joined.to = std::max(joined.to, rules[i++].to);
        std::vector<Span> pieces{{joined.from, joined.to}};
        for (const Span& t : texts) {
            std::vector<Span> kept;
            for (const Span& p : pieces) {
                if (t.to + gap <= p.from || t.from - gap >= p.to) {
                    kept.push_back(p);
                    continue;
                }
                if (p.from < t.from - gap) kept.push_back({p.from, t.from - gap});
                if (p.to > t.to + gap) kept.push_back({t.to + gap, p.to});
            }
            pieces = std::move(kept);
        }
        SetInk(cr, joined.colour);
        for (const Span& p : pieces) AddStroke(cr, joined.weight, true, y, p.from, p.to);
        cairo_stroke(cr);
    }
}

void DrawLine(cairo_t* cr, Type& type, const Geometry& g, int row, const PrintedLine& line) {
    const LineLayout layout = LayOutLine(line);
    const double top = g.top + row * g.pitch, middle = top + g.pitch / 2;
    std::vector<Span> inRule;
    std::vector<Rule> rules;
    // Right to left, so that the PDF holds the fields in reading order.
    for (auto field = layout.texts.rbegin(); field != layout.texts.rend(); ++field) {
        const TextField& f = *field;
        const Span taken = DrawField(cr, type, g, top, f);
        if (!f.inRule) continue;
        inRule.push_back(taken);
        const std::uint8_t colour = line.cells[f.roomFirst - 1].colour;
        rules.push_back({ColumnX(g, f.roomFirst), ColumnX(g, f.roomLast + 1), 1, colour});
    }
    for (const BoxCell& box : layout.boxes) {
        if (box.shade != Shade::kNone) {
            FillShade(cr, g, top, box);
            continue;
        }
        const double x0 = ColumnX(g, box.column), x1 = ColumnX(g, box.column + 1);
        const double centre = (x0 + x1) / 2;
        if (box.arms.left) rules.push_back({x0, centre, box.arms.left, box.colour});
        if (box.arms.right) rules.push_back({centre, x1, box.arms.right, box.colour});
        if (box.arms.up || box.arms.down) {
            SetInk(cr, box.colour);
            if (box.arms.up) AddStroke(cr, box.arms.up, false, centre, top, middle);
            if (box.arms.down) AddStroke(cr, box.arms.down, false, centre, middle, top + g.pitch);
            cairo_stroke(cr);
        }
    }
    StrokeRules(cr, rules, inRule, g, middle);
}

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    auto* file = static_cast<std::FILE*>(closure);
    return std::fwrite(data, 1, length, file) == length ? CAIRO_STATUS_SUCCESS
                                                        : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

const Paper* PaperNamed(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Paper* paper : {&kA4, &kLetter})
        if (lower == paper->name) return paper;
    return nullptr;
}

bool TypeInstalled() {
    PangoFontMap* fonts = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(fonts);
    PangoFontDescription* wanted = pango_font_description_from_string(kTypeFamily);
    PangoFont* font = pango_font_map_load_font(fonts, context, wanted);
    bool found = false;
    if (font != nullptr) {
        PangoFontDescription* got = pango_font_describe(font);
        const char* family = pango_font_description_get_family(got);
        found = family != nullptr && g_ascii_strcasecmp(family, kTypeFamily) == 0;
        pango_font_description_free(got);
        g_object_unref(font);
    }
    pango_font_description_free(wanted);
    g_object_unref(context);
    return found;
}

RenderOutcome RenderJobPdf(std::string_view job, const Paper& paper, std::FILE* out) {
    RenderOutcome outcome;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(WriteToFile, out, paper.width, paper.height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "fehrest-print");
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_width(cr, kRuleWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    Type type = OpenType(cr);
    PageReader reader{JobReader{job}};
    PrintedPage page;
    while (NextPrintedPage(reader, page)) {
        const Geometry g = GeometryOf(paper, page);
        SetTypeSize(type, g);
        for (std::size_t row = 0; row < page.lines.size(); ++row)
            DrawLine(cr, type, g, static_cast<int>(row), page.lines[row]);
        cairo_show_page(cr);
        ++outcome.pages;
    }
    CloseType(type);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    outcome.ok = status == CAIRO_STATUS_SUCCESS;
    if (!outcome.ok) outcome.error = cairo_status_to_string(status);
    return outcome;
}

}  // namespace fehrest::tools
