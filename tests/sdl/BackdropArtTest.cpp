// The hexagon backgrounds are one portrait pattern with a mirrored copy on each side, so a wide
// window shows more of it at its own scale. A mirror line that does not fall on a column of the
// grid puts the copy's hexagons across the middle's near the line, which shows in any window
// wider than the portrait: every hexagon of the whole picture must stand clear of the others
// (the copies of a column on the mirror line fall exactly on it and count once).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SdlTestSupport.h"

namespace {

struct Centre {
    double x, y;
};

// The numbers of a path's data, in order (commands and separators skipped).
std::vector<double> Numbers(const std::string& d) {
    std::vector<double> out;
    for (size_t i = 0; i < d.size();) {
        if (d[i] == '-' || std::isdigit(static_cast<unsigned char>(d[i]))) {
            size_t used = 0;
            out.push_back(std::stod(d.substr(i), &used));
            i += used;
        } else {
            ++i;
        }
    }
    return out;
}

// The centre of each hexagon in the picture: the middle of each path's points, through its
// group's transform (translate(a,0), then an optional scale(-1,1)).
std::vector<Centre> HexagonCentres(const std::string& svg) {
    std::vector<Centre> out;
    const std::string open = "<g transform=\"translate(";
    for (size_t g = svg.find(open); g != std::string::npos; g = svg.find(open, g + 1)) {
        const size_t tagEnd = svg.find('>', g), groupEnd = svg.find("</g>", g);
        if (tagEnd == std::string::npos || groupEnd == std::string::npos) break;
        const std::string tag = svg.substr(g, tagEnd - g);
        const double shift = std::stod(tag.substr(open.size()));
        const double flip = tag.find("scale(-1,1)") != std::string::npos ? -1 : 1;
        const std::string pathOpen = "<path d=\"";
        for (size_t p = svg.find(pathOpen, tagEnd); p != std::string::npos && p < groupEnd;
             p = svg.find(pathOpen, p + 1)) {
            const size_t from = p + pathOpen.size();
            const std::vector<double> n = Numbers(svg.substr(from, svg.find('"', from) - from));
            double x0 = std::numeric_limits<double>::max(), x1 = -x0, y0 = x0, y1 = -x0;
            for (size_t i = 0; i + 1 < n.size(); i += 2) {
                x0 = std::min(x0, n[i]);
                x1 = std::max(x1, n[i]);
                y0 = std::min(y0, n[i + 1]);
                y1 = std::max(y1, n[i + 1]);
            }
            out.push_back({shift + flip * (x0 + x1) / 2, (y0 + y1) / 2});
        }
    }
    return out;
}

TEST(BackdropArt, HexagonBackgroundsMirroredToTheSidesKeepEveryHexagonClearOfTheOthers) {
    // Neighbours on the grid are 242.5 apart, with a gap between them; two hexagons 260 wide
    // and 225 high overlap nearer than 225.
    constexpr double kClear = 225;
    for (const char* name : {"bg_theme0.svg", "bg_theme1.svg"}) {
        SCOPED_TRACE(name);
        const std::vector<Centre> all = HexagonCentres(sdltest::ReadAll(sdltest::GameResources() / "sprites" / name));
        ASSERT_GT(all.size(), 60u) << "the pattern was not read";
        std::vector<Centre> distinct;
        for (const Centre& c : all) {
            const bool seen = std::any_of(distinct.begin(), distinct.end(), [&](const Centre& o) {
                return std::hypot(o.x - c.x, o.y - c.y) < 1;
            });
            if (!seen) distinct.push_back(c);
        }
        double nearest = std::numeric_limits<double>::max();
        Centre a{}, b{};
        for (size_t i = 0; i < distinct.size(); ++i)
            for (size_t j = i + 1; j < distinct.size(); ++j) {
                const double d = std::hypot(distinct[i].x - distinct[j].x, distinct[i].y - distinct[j].y);
                if (d < nearest) {
                    nearest = d;
                    a = distinct[i];
                    b = distinct[j];
                }
            }
        EXPECT_GE(nearest, kClear) << "hexagons at (" << a.x << ", " << a.y << ") and (" << b.x << ", " << b.y
                                   << ") lie over each other";
    }
}

}  // namespace
