/*
 * Turns the records of simulated runs into HTML pages and returns them as strings, leaving the
 * writing to the caller. Both entry points first collect their charts in a body stream, then put
 * the head and a table of figures in front of it. LineChart and BarChart do the drawing: they fit
 * the data to a fixed SVG width and take palette colours by position. Names and messages out of a
 * record pass through Escape on their way into the page. Nothing is kept between calls except
 * constant tables.
 */
#include "app/SimReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <sstream>

namespace Gorvex::App {

namespace {

// One line of a chart. The constructor lets callers stop after the name and the points and get a
// full-strength line of width 2 with a legend entry. Points are joined in the order they are
// stored, so they have to be added by rising x.
struct Series {
    Series(std::string name = {}, std::vector<std::pair<double, double>> points = {}, std::string color = {},
           double opacity = 1, double width = 2, bool inLegend = true)
        : name(std::move(name)), points(std::move(points)), color(std::move(color)), opacity(opacity), width(width),
          inLegend(inLegend) {}
    std::string name;
    std::vector<std::pair<double, double>> points;
    // The spread report's look: a run faint and out of the legend, a median bold.
    std::string color;  // empty: the next colour of the palette
    // LineChart writes an opacity only when it is below 1; the width is in the units of the SVG
    // view box.
    double opacity, width;
    bool inLegend;
};

// Picked by index modulo the array's size, so the ninth series or bar gets the first colour again.
const char* const kColors[] = {"#2f7ed8", "#d9534f", "#f0ad4e", "#5cb85c", "#8e44ad", "#16a085", "#7f8c8d", "#c0392b"};

// For coordinates: a tenth of a view box unit is fine enough to draw and keeps the long point
// lists short.
std::string Num(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

std::string Figure(double v) {
    char buffer[32];
    // For labels people read, with the precision chosen by size: 1234567 gives "1.23e+06", 0.25
    // stays "0.25", 3.14159 gives "3.1" and 42.7 gives "43". Whole numbers below 10 take the last
    // branch and show no decimals.
    if (std::fabs(v) >= 1e6) std::snprintf(buffer, sizeof buffer, "%.3g", v);
    else if (std::fabs(v) < 10 && v != std::floor(v)) std::snprintf(buffer, sizeof buffer, "%.2g", v);
    else std::snprintf(buffer, sizeof buffer, "%.0f", v);
    return buffer;
}

// Works character by character into a new string, so the ampersand of an entity it has just
// written is not escaped again. The quote is covered because names also go into double-quoted
// attributes such as data-series.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// A line chart; `logY` draws values on a log scale (non-positive values are left out).
std::string LineChart(const std::string& name, const std::string& title, const std::string& xLabel,
                      std::vector<Series> series, bool logY = false, bool steps = false) {
    // The margins leave a plot area of 540 by 240; the wide right one holds the legend. `name`
    // goes into data-chart as it stands, so it must be plain attribute text, as the literals of
    // the callers are.
    constexpr double W = 760, H = 300, left = 70, right = 150, top = 20, bottom = 40;
    double minX = std::numeric_limits<double>::max(), maxX = std::numeric_limits<double>::lowest();
    double minY = std::numeric_limits<double>::max(), maxY = std::numeric_limits<double>::lowest();
    auto y = [&](double v) { return logY ? std::log10(v) : v; };
    for (auto& s : series) {
        // This must come before the ranges are measured: the logarithm of 0 is minus infinity and
        // would ruin the scale. The test is written as a negation so that it drops NaN too.
        // `series` is a copy, so the caller keeps its points.
        if (logY)
            s.points.erase(std::remove_if(s.points.begin(), s.points.end(), [](auto& p) { return !(p.second > 0); }),
                           s.points.end());
        for (auto& [px, py] : s.points) {
            minX = std::min(minX, px);
            maxX = std::max(maxX, px);
            minY = std::min(minY, y(py));
            maxY = std::max(maxY, y(py));
        }
    }
    // With no point at all the limits still hold their starting extremes, the minimum above the
    // maximum. The chart then gets axes from 0 to 1 rather than meaningless ticks.
    if (minX > maxX) minX = 0, maxX = 1;
    if (minY > maxY) minY = 0, maxY = 1;
    // A linear axis includes 0 at the bottom, so the height of a line shows its size and not only
    // its change. Negative values still extend it downwards. A log axis starts at its smallest
    // value.
    if (!logY) minY = std::min(minY, 0.0);
    // A lone point, or several at one x, would make the scale below divide by zero.
    if (maxX - minX < 1e-9) maxX = minX + 1;
    // The same guard for height: values that are all 0 get an axis from 0 to 1, and on a log axis
    // values that are all equal get one decade.
    if (maxY - minY < 1e-9) maxY = minY + 1;
    auto sx = [&](double v) { return left + (v - minX) / (maxX - minX) * (W - left - right); };
    // SVG y grows downwards, so the height is taken off the bottom edge. On an axis from 0 to 10
    // the value 5 lands at 300 - 40 - 0.5 * 240 = 140. It applies the logarithm itself, so it
    // takes raw values.
    auto sy = [&](double v) { return H - bottom - (y(v) - minY) / (maxY - minY) * (H - top - bottom); };

    std::ostringstream out;
    out << "<figure><figcaption>" << Escape(title) << "</figcaption>\n<svg data-chart=\"" << name
        << "\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << W << ' ' << H << "\" width=\"" << W
        << "\" height=\"" << H << "\">\n<rect x=\"0\" y=\"0\" width=\"" << W << "\" height=\"" << H
        << "\" fill=\"#ffffff\"/>\n";
    // Axes with a few ticks.
    for (int i = 0; i <= 4; ++i) {
        // Ticks are evenly spaced in axis units, which on a log axis are exponents. With limits 1
        // and 5 the second tick has fy = 2 and is labelled 100.
        const double fy = minY + (maxY - minY) * i / 4.0;
        const double py = H - bottom - (H - top - bottom) * i / 4.0;
        const double label = logY ? std::pow(10.0, fy) : fy;
        out << "<line x1=\"" << left << "\" y1=\"" << Num(py) << "\" x2=\"" << W - right << "\" y2=\"" << Num(py)
            << "\" stroke=\"#e3e3e3\"/><text x=\"" << left - 6 << "\" y=\"" << Num(py + 4)
            << "\" font-size=\"11\" text-anchor=\"end\">" << Figure(label) << "</text>\n";
        const double fx = minX + (maxX - minX) * i / 4.0;
        out << "<text x=\"" << Num(sx(fx)) << "\" y=\"" << H - bottom + 16 << "\" font-size=\"11\" text-anchor=\"middle\">"
            << Figure(fx) << "</text>\n";
    }
    out << "<line x1=\"" << left << "\" y1=\"" << H - bottom << "\" x2=\"" << W - right << "\" y2=\"" << H - bottom
        << "\" stroke=\"#333\"/><line x1=\"" << left << "\" y1=\"" << top << "\" x2=\"" << left << "\" y2=\""
        << H - bottom << "\" stroke=\"#333\"/>\n<text x=\"" << (left + W - right) / 2 << "\" y=\"" << H - 6
        << "\" font-size=\"12\" text-anchor=\"middle\">" << Escape(xLabel) << "</text>\n";
    // `index` counts every series, even one without points or legend entry, so a colour depends
    // only on the position in the list. `legendRow` counts just the entries shown, so the legend
    // has no gaps.
    int index = 0, legendRow = 0;
    for (const auto& s : series) {
        const std::string color = s.color.empty() ? kColors[index % (sizeof kColors / sizeof *kColors)] : s.color;
        if (!s.points.empty()) {
            out << "<polyline class=\"series\" data-series=\"" << Escape(s.name) << "\" fill=\"none\" stroke=\"" << color
                << "\" stroke-width=\"" << Figure(s.width) << '"';
            if (s.opacity < 1) out << " stroke-opacity=\"" << Figure(s.opacity) << '"';
            out << " points=\"";
            double lastY = 0;
            bool first = true;
            for (const auto& [px, py] : s.points) {
                // For values that jump, such as levels, the old height is first carried to the new
                // x and the line then rises upright. Without this point a slope would suggest
                // values between the two.
                if (steps && !first) out << Num(sx(px)) << ',' << Num(lastY) << ' ';
                lastY = sy(py);
                out << Num(sx(px)) << ',' << Num(lastY) << ' ';
                first = false;
            }
            // A single point still shows as a short stroke.
            if (s.points.size() == 1) out << Num(sx(s.points[0].first) + 4) << ',' << Num(lastY);
            out << "\"/>\n";
        }
        ++index;
        if (!s.inLegend) continue;
        out << "<rect x=\"" << W - right + 12 << "\" y=\"" << top + legendRow * 18 << "\" width=\"12\" height=\"12\" fill=\""
            << color << "\"/><text x=\"" << W - right + 30 << "\" y=\"" << top + legendRow * 18 + 10
            << "\" font-size=\"12\">" << Escape(s.name) << "</text>\n";
        ++legendRow;
    }
    out << "</svg></figure>\n";
    return out.str();
}

std::string BarChart(const std::string& name, const std::string& title,
                     const std::vector<std::pair<std::string, double>>& bars, const std::string& unit) {
    constexpr double W = 760, barH = 26, left = 120, right = 120;
    // Each bar takes 36 units with its gap, plus 10 above and below them all: three bars make a
    // height of 128.
    const double H = 20 + bars.size() * (barH + 10);
    double maxV = 0;
    for (const auto& [label, v] : bars) maxV = std::max(maxV, v);
    // Keeps the division below valid when there are no bars or none is above 0.
    if (maxV <= 0) maxV = 1;
    std::ostringstream out;
    out << "<figure><figcaption>" << Escape(title) << "</figcaption>\n<svg data-chart=\"" << name
        << "\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << W << ' ' << Num(H) << "\" width=\"" << W
        << "\" height=\"" << Num(H) << "\">\n<rect x=\"0\" y=\"0\" width=\"" << W << "\" height=\"" << Num(H)
        << "\" fill=\"#ffffff\"/>\n";
    int i = 0;
    for (const auto& [label, v] : bars) {
        const double y = 10 + i * (barH + 10);
        // The longest bar spans the 520 units between the margins; 30 against a longest of 120
        // gets 130. The minimum of 1 leaves a visible sliver for a value of 0.
        const double w = std::max(1.0, v / maxV * (W - left - right));
        out << "<text x=\"" << left - 8 << "\" y=\"" << Num(y + 18) << "\" font-size=\"13\" text-anchor=\"end\">"
            << Escape(label) << "</text><rect class=\"series\" data-series=\"" << Escape(label) << "\" x=\"" << left
            << "\" y=\"" << Num(y) << "\" width=\"" << Num(w) << "\" height=\"" << barH << "\" fill=\""
            << kColors[i % (sizeof kColors / sizeof *kColors)] << "\"/><text x=\"" << Num(left + w + 6) << "\" y=\""
            << Num(y + 18) << "\" font-size=\"12\">" << Figure(v) << ' ' << unit << "</text>\n";
        ++i;
    }
    out << "</svg></figure>\n";
    return out.str();
}

// Keeps about `limit` evenly spread samples (the last always), so a long run stays light.
std::vector<const SimSample*> Thin(const std::vector<SimSample>& samples, std::size_t limit) {
    std::vector<const SimSample*> kept;
    if (samples.empty()) return kept;
    // Integer division makes `limit` a target and not a cap: with 600, 1199 samples are all kept,
    // while 1200 are taken by twos. `limit` must not be 0. The result points into `samples`, which
    // has to outlive it unchanged.
    const std::size_t every = std::max<std::size_t>(1, samples.size() / limit);
    for (std::size_t i = 0; i < samples.size(); i += every) kept.push_back(&samples[i]);
    if (kept.back() != &samples.back()) kept.push_back(&samples.back());
    return kept;
}

// Splits at every comma and knows no quoting, so a cell cannot contain one. An empty cell in the
// middle is kept ("a,,b" gives three), but nothing is added after a trailing comma.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ',')) cells.push_back(cell);
    return cells;
}

}  // namespace

// The charts draw the thinned samples, while the figures in the table come from the record itself.
// As thinning keeps the last sample, the curves still reach the end of the run.
std::string SimReportHtml(const SimRecord& record) {
    const auto samples = Thin(record.samples, 600);
    auto minutes = [](double t) { return t / 60.0; };
    std::ostringstream body;

    {
        const char* names[4] = {"dollars", "meat", "coins", "gems"};
        std::vector<Series> series(4);
        for (int r = 0; r < 4; ++r) {
            series[r].name = names[r];
            for (const SimSample* s : samples) series[r].points.emplace_back(minutes(s->t), s->resources[r]);
        }
        body << LineChart("resources", "Resources in hand", "game minutes", series);
    }
    {
        const char* names[3] = {"dollars earned", "meat earned", "coins earned"};
        std::vector<Series> series(3);
        for (int r = 0; r < 3; ++r) {
            series[r].name = names[r];
            for (const SimSample* s : samples) series[r].points.emplace_back(minutes(s->t), s->lifetime[r]);
        }
        body << LineChart("lifetime", "Lifetime totals", "game minutes", series);
    }
    {
        std::vector<Series> levels(record.buildingIds.size()), specs(record.buildingIds.size());
        for (std::size_t b = 0; b < record.buildingIds.size(); ++b) {
            levels[b].name = specs[b].name = record.buildingIds[b];
            for (const SimSample* s : samples) {
                // A sample may hold fewer levels than there are building ids; that building's line
                // then simply lacks the point.
                if (b < s->buildingLevels.size()) levels[b].points.emplace_back(minutes(s->t), s->buildingLevels[b]);
                if (b < s->specLevels.size()) specs[b].points.emplace_back(minutes(s->t), s->specLevels[b]);
            }
        }
        body << LineChart("building-levels", "Building levels (0: not built)", "game minutes", levels, false, true);
        body << LineChart("spec-levels", "Upgrade levels bought per building", "game minutes", specs, false, true);
    }
    {
        Series gates{"gates opened", {}}, deaths{"deaths", {}};
        for (const SimSample* s : samples) {
            gates.points.emplace_back(minutes(s->t), s->gates);
            deaths.points.emplace_back(minutes(s->t), s->deaths);
        }
        body << LineChart("gates", "Gates opened", "game minutes", {gates}, false, true);
        body << LineChart("deaths", "Deaths", "game minutes", {deaths}, false, true);
    }
    {
        Series gaps{"seconds since the previous purchase", {}};
        // Starting at 0 makes the first gap the wait from the start of the run: purchases at 30
        // and 90 seconds give gaps of 30 and 60.
        double previous = 0;
        for (double t : record.purchaseTimes) {
            gaps.points.emplace_back(minutes(t), t - previous);
            previous = t;
        }
        // A run without purchases gets one point at its end, as high as the whole run is long, so
        // the chart still has a drawn series. It needs a sample to know that end.
        if (gaps.points.empty() && !record.samples.empty())
            gaps.points.emplace_back(minutes(record.samples.back().t), record.samples.back().t);
        body << LineChart("upgrade-gaps", "Time between purchases (at the purchase)", "game minutes", {gaps});
    }
    body << BarChart("time-split", "Where the time went", record.timeSpent, "s");

    // The curves of `gorvex economy table`: each statistic's value and dollar price by level,
    // at the building level that level needs.
    {
        // Both maps are keyed by statistic and gain their keys together below. They therefore list
        // the statistics in the same order, and LineChart gives each one the same colour in the
        // value chart and the price chart.
        std::map<std::string, Series> values, prices;
        std::istringstream in(record.economyCsv);
        std::string line;
        // The first line holds the column headings. Rows are then read up to the first blank line
        // or the end of the text.
        std::getline(in, line);
        int levelsPerBuilding = 0;
        std::vector<std::vector<std::string>> rows;
        while (std::getline(in, line) && !line.empty()) rows.push_back(SplitCsv(line));
        // The building level a spec level needs: the smallest whose cap reaches it.
        std::map<std::string, int> maxLevel;
        // Rows with fewer than eight cells are passed over in each of these loops, since cells up
        // to index 7 are read. The cells used must start with a number, or std::stoi and std::stod
        // throw.
        for (const auto& row : rows)
            if (row.size() >= 8) maxLevel[row[0]] = std::max(maxLevel[row[0]], std::stoi(row[1]));
        int maxBuilding = 1;
        for (const auto& row : rows)
            if (row.size() >= 8) maxBuilding = std::max(maxBuilding, std::stoi(row[2]));
        // One figure serves all statistics, taken from the first by name: a highest level of 50
        // over 5 building levels gives 10 levels for each. The minimum of 1 keeps the division
        // below from being by zero.
        if (!maxLevel.empty()) levelsPerBuilding = std::max(1, maxLevel.begin()->second / maxBuilding);
        for (const auto& row : rows) {
            if (row.size() < 8) continue;
            const int level = std::stoi(row[1]), building = std::stoi(row[2]);
            // Division rounded up: at 10 levels per building level, level 10 needs (10 + 9) / 10 =
            // 1 and level 11 needs 2. Level 0 would come out as 0 and is raised to 1.
            const int needed = std::clamp((level + levelsPerBuilding - 1) / levelsPerBuilding, 1, maxBuilding);
            // A level may be listed under several building levels; only the row of the one it
            // needs is drawn, or the curve would double back on itself.
            if (building != needed) continue;
            values[row[0]].name = row[0];
            prices[row[0]].name = row[0];
            values[row[0]].points.emplace_back(level, std::stod(row[3]));
            const double price = std::stod(row[5]) + std::stod(row[6]) + std::stod(row[7]);
            if (level > 0) prices[row[0]].points.emplace_back(level, price);
        }
        // Each value relative to its level-0 value, so that all statistics share an axis.
        std::vector<Series> growth, cost;
        for (auto& [name, s] : values) {
            Series g{name, {}};
            // The first point kept serves as the base, so the rows must list level 0 before the
            // others. Values of 20 and 25 become 1 and 1.25. Where the base is 0 the values stay
            // as they are, as no ratio exists.
            const double base = s.points.empty() ? 0 : s.points.front().second;
            for (auto& [x, v] : s.points) g.points.emplace_back(x, base != 0 ? v / base : v);
            growth.push_back(std::move(g));
        }
        for (auto& [name, s] : prices) cost.push_back(s);
        body << LineChart("spec-values", "Upgrade values by level (relative to level 0)", "level", growth);
        body << LineChart("spec-prices", "Upgrade prices by level (dollars, meat and coins together; log scale)",
                          "level", cost, true);
    }

    // Negative times mark an event that never happened, which is how the record starts out.
    auto at = [](double t) { return t < 0 ? std::string("not reached") : Figure(t) + " s"; };
    double longest = 0, previous = 0;
    for (double t : record.purchaseTimes) longest = std::max(longest, t - previous), previous = t;
    // The stretch from the last purchase to the end counts as well: purchases at 30 and 90 with a
    // last sample at 300 give 210. A record without samples leaves that tail out.
    if (!record.samples.empty()) longest = std::max(longest, record.samples.back().t - previous);

    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Gorvex balance report</title>\n"
           "<style>body{font-family:sans-serif;margin:24px;color:#222;background:#f6f6f4}"
           "figure{margin:18px 0;background:#fff;padding:10px;border:1px solid #ddd;display:inline-block}"
           "figcaption{font-weight:bold;margin-bottom:6px}table{border-collapse:collapse}"
           "td{padding:2px 12px 2px 0}.fail{color:#b00;font-weight:bold}</style></head><body>\n"
        << "<h1>Gorvex balance report</h1>\n<table>"
        << "<tr><td>game time</td><td>" << record.minutes << " minutes</td></tr>"
        << "<tr><td>seed</td><td>" << record.seed << "</td></tr>"
        << "<tr><td>start date</td><td>" << Escape(record.startDate) << "</td></tr>"
        << "<tr><td>tutorial done</td><td>" << at(record.tutorialDoneAt) << "</td></tr>"
        << "<tr><td>first building</td><td>" << at(record.firstBuildingAt) << "</td></tr>"
        << "<tr><td>first gate</td><td>" << at(record.firstGateAt) << "</td></tr>"
        << "<tr><td>purchases</td><td>" << record.purchaseTimes.size() << "</td></tr>"
        << "<tr><td>longest stretch without a purchase</td><td>" << Figure(longest) << " s</td></tr>"
        << "<tr><td>invariants</td><td>"
        << (record.failure.empty() ? std::string("all held") : "<span class=\"fail\">" + Escape(record.failure) + "</span>")
        << "</td></tr></table>\n"
        << body.str() << "</body></html>\n";
    return out.str();
}

// Draws one chart per entry of the table below, so a new chart needs only a new entry. Samples are
// not thinned here: each one of each run becomes a point, and the page grows with runs and length
// alike.
std::string SimSpreadReportHtml(double minutes, const std::vector<SimSpread>& variants) {
    // What each chart reads off a sample.
    struct Measure {
        const char* name;
        const char* title;
        double (*read)(const SimSample&);
        bool steps;
    };
    static const Measure kMeasures[] = {
        {"dollars", "Dollars in hand", [](const SimSample& s) { return s.resources[0]; }, false},
        {"meat", "Meat in hand", [](const SimSample& s) { return s.resources[1]; }, false},
        {"coins", "Coins in hand", [](const SimSample& s) { return s.resources[2]; }, false},
        {"gems", "Gems in hand", [](const SimSample& s) { return s.resources[3]; }, false},
        {"buildings", "Buildings built",
         [](const SimSample& s) {
             double built = 0;
             for (int level : s.buildingLevels) built += level > 0;
             return built;
         },
         true},
        {"gates", "Gates opened", [](const SimSample& s) { return static_cast<double>(s.gates); }, true},
        {"deaths", "Deaths", [](const SimSample& s) { return static_cast<double>(s.deaths); }, true},
    };
    auto label = [](const SimSpread& v) { return v.variant.empty() ? std::string("all runs") : v.variant; };
    std::ostringstream body;
    for (const Measure& measure : kMeasures) {
        std::vector<Series> series;
        std::size_t index = 0;
        for (const SimSpread& variant : variants) {
            // The index restarts with every chart, so a variant keeps its colour across the page.
            const std::string color = kColors[index++ % (sizeof kColors / sizeof *kColors)];
            // The median at each sampled time over the runs that reached it.
            std::map<double, std::vector<double>> byTime;
            for (const SimRecord& run : variant.runs) {
                Series faint{label(variant) + " seed " + std::to_string(run.seed), {}, color, 0.2, 1, false};
                for (const SimSample& s : run.samples) {
                    faint.points.emplace_back(s.t / 60.0, measure.read(s));
                    // Runs are matched by exactly equal times, so they must be sampled at the same
                    // instants to share a median. The map also hands the times back in rising
                    // order, as the line needs.
                    byTime[s.t].push_back(measure.read(s));
                }
                series.push_back(std::move(faint));
            }
            // Added after the runs of its variant because SVG paints in document order: the bold
            // line then lies over its faint ones.
            Series median{label(variant) + " median", {}, color, 1, 3, true};
            for (auto& [t, values] : byTime) {
                std::sort(values.begin(), values.end());
                // With an even count this takes the lower of the two middle values, index 1 of 4,
                // so the median is a value some run really had. The list cannot be empty, since a
                // time enters the map only along with a value.
                median.points.emplace_back(t / 60.0, values[(values.size() - 1) / 2]);
            }
            series.push_back(std::move(median));
        }
        body << LineChart(measure.name, measure.title, "game minutes", series, false, measure.steps);
    }

    // The summary figures, a column a variant, rows in the order the first variant gave them.
    std::vector<std::string> keys;
    // Figures that only later variants have are appended after those of the first, each key once.
    for (const SimSpread& variant : variants)
        for (const auto& [key, value] : variant.summary)
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    std::ostringstream table;
    table << "<table class=\"summary\"><tr><th>figure</th>";
    for (const SimSpread& variant : variants) table << "<th>" << Escape(label(variant)) << "</th>";
    table << "</tr>\n<tr><td>runs</td>";
    for (const SimSpread& variant : variants) table << "<td>" << variant.runs.size() << "</td>";
    table << "</tr>\n";
    for (const std::string& key : keys) {
        table << "<tr><td>" << Escape(key) << "</td>";
        for (const SimSpread& variant : variants) {
            // A variant without this figure gets an empty cell, which keeps the columns aligned.
            // If it lists a key twice, the later value shows.
            std::string shown = "";
            for (const auto& [k, v] : variant.summary)
                if (k == key) shown = v;
            table << "<td>" << Escape(shown) << "</td>";
        }
        table << "</tr>\n";
    }
    table << "</table>\n";

    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Gorvex balance report: spread</title>\n"
           "<style>body{font-family:sans-serif;margin:24px;color:#222;background:#f6f6f4}"
           "figure{margin:18px 0;background:#fff;padding:10px;border:1px solid #ddd;display:inline-block}"
           "figcaption{font-weight:bold;margin-bottom:6px}table{border-collapse:collapse;background:#fff}"
           "td,th{padding:2px 12px;border:1px solid #ddd;text-align:right}td:first-child{text-align:left}</style>"
           "</head><body>\n<h1>Gorvex balance report: spread over seeds</h1>\n<p>"
        << Figure(minutes) << " game minutes a run; each run faint, the median over the runs bold.</p>\n"
        << table.str() << body.str() << "</body></html>\n";
    return out.str();
}

}  // namespace Gorvex::App
