// SPDX-License-Identifier: GPL-3.0-or-later
#include "srs_search.h"

#include "common/statistics.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace design {

namespace {

// The central-composite pattern at design factor 1.00: the one-signal level, then the
// two-signal point. Rows 10 to 17 of the two-signal columns are derived (half scale).
constexpr double oneSignalLevels[18] = {0.75,  2.5,  -2.5,  1.5,  -1.5,  2.0,  -2.0,  1.0, -1.0,
                                        -0.75, 2.25, -2.25, 1.75, -1.75, 1.25, -1.25, 0.5, -0.5};
constexpr double twoSignalLevels[10][2] = {
    {0.75, 0}, {1.75, 1.75}, {-1.75, -1.75}, {1.75, -1.75}, {-1.75, 1.75},
    {2.5, 0},  {-2.5, 0},    {0, 2.5},       {0, -2.5},     {-0.75, 0}};

// Outer levels first, the near-centre levels 0 and 9 last, so that the centre takes
// what the outer points leave rather than the reverse.
constexpr int order5[] = {1, 2, 3, 4, 0};
constexpr int order10[] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 9};
constexpr int order18[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 0, 9};

constexpr double farAway = 1e24;
constexpr double coincidentGuard = 0.000001;

const char* const noExtentMessage =
    "Error!  The survey sites all lie at one point: no sample design can be spread over "
    "the field.";

std::span<const int> locateOrder(int levels) {
    if (levels == 5)
        return order5;
    if (levels == 10)
        return order10;
    return order18;
}

void say(const SearchObserver& obs, const std::string& text) {
    if (obs.status)
        obs.status(text);
}

// Distance from slot 0 of level i to the nearest slot 0 of the other levels below n. The
// least square is rooted once: the root of the least square is the least root.
double nearestDesignSite(const CandidateTable& cand, int i, int n) {
    double nearest = std::numeric_limits<double>::infinity();
    const Candidate& me = cand.c[i][0];
    for (int j = 0; j < n; ++j) {
        if (j == i)
            continue;
        const double dx = me.x - cand.c[j][0].x, dy = me.y - cand.c[j][0].y;
        const double square = dx * dx + dy * dy;
        if (square < nearest)
            nearest = square;
    }
    const double d = std::sqrt(nearest);
    return d < farAway ? d : farAway;
}

// Mean log nearest-neighbour distance of the design sites of levels 0 .. n-1.
double spreadCriterion(const CandidateTable& cand, int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += std::log(nearestDesignSite(cand, i, n) + coincidentGuard);
    return sum / n;
}

std::string ratioPattern(int decimals) {
    const int d = std::clamp(decimals, 0, 10);
    return d == 0 ? std::string("0") : "0." + std::string(static_cast<std::size_t>(d), '0');
}

double displayedRatio(double sepd, double crit, const std::string& pattern) {
    return rt::roundVia(sepd / std::exp(crit), pattern);
}

// The signal distance of a site from a level's target, in two steps: an order key that is
// cheap (the squared distance; the plain difference for one signal without transition
// values), and the distance itself. A key never orders two sites against their distances,
// since the square root only rises, though it may tell apart two whose distances round to
// the same double; comparing the distances whenever the key does not rule a site out picks
// the same sites as comparing distances throughout, and takes a root only for the few sites
// that come closer than the best so far.
struct SignalDistance {
    const SurveyData& s;
    double t1, t2;
    bool twoSignals, transitions;

    bool rooted() const { return twoSignals || transitions; }
    double distance(double key) const { return rooted() ? std::sqrt(key) : key; }

    // Calls scan with the key function of this case, so that the loop over the sites is
    // compiled once per case with no test of the case inside it.
    template <class Scan> void withKey(Scan scan) const {
        const double* z1 = s.Z1.data();
        const double* z2 = s.Z2.data();
        const double* ts = s.TransSTD.data();
        const double a = t1, b = t2;
        if (twoSignals && transitions)
            scan([=](std::size_t j) {
                const double d1 = z1[j] - a, d2 = z2[j] - b;
                return d1 * d1 + d2 * d2 + ts[j] * ts[j];
            });
        else if (twoSignals)
            scan([=](std::size_t j) {
                const double d1 = z1[j] - a, d2 = z2[j] - b;
                return d1 * d1 + d2 * d2;
            });
        else if (transitions)
            scan([=](std::size_t j) {
                const double d1 = z1[j] - a;
                return d1 * d1 + ts[j] * ts[j];
            });
        else
            scan([=](std::size_t j) { return std::fabs(z1[j] - a); });
    }
};

// The nearest sites so far, nearest first; ties keep the site met first.
struct NearestSites {
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    struct Entry {
        double key = std::numeric_limits<double>::infinity();
        double distance = farAway;
        std::size_t at = none;
    };
    Entry e[3];
    int slots = 1;

    // The site at j with order key k: taken when its distance is below that of the last
    // slot, as a scan keeping only the nearest with a strict comparison would take it.
    void offer(std::size_t j, double k, const SignalDistance& d) {
        Entry& last = e[slots - 1];
        // A larger or equal key means a distance no smaller: never taken; NaN fails too.
        if (!(k < last.key))
            return;
        const double dist = d.distance(k);
        if (!(dist < last.distance))
            return;
        int i = slots - 1;
        for (; i > 0 && dist < e[i - 1].distance; --i)
            e[i] = e[i - 1];
        e[i] = {k, dist, j};
    }
};

// A site that may fall in the stratum in one of the three scans of a level.
struct StratumSite {
    std::size_t at;
    double key;
    int behind;
};

// Fills the three slots of one level with the nearest qualifying sites in signal space.
// The stratum of a site is its running number among the sites active at the moment of the
// scan, so every candidate taken shifts the strata of the sites after it. Returns false,
// with the earlier slots already taken, when a slot finds no site.
bool locateTargetSites(SurveyData& s, CandidateTable& cand, int level, double t1, double t2,
                       const SearchOptions& o, double bestDistance[3],
                       std::vector<StratumSite>& scratch) {
    const std::size_t n = static_cast<std::size_t>(std::max(s.NumSites, 0));
    const int strata = std::max(o.parseStrata, 1);
    // Without transition values (the analysis never ran) the signals alone decide.
    const SignalDistance distance{s, t1, t2, s.NumSignals == 2,
                                  o.useTransitions && s.TransSTD.size() >= n};
    const int* status = s.SiteStatus.data();
    auto take = [&](int k, const NearestSites::Entry& e) {
        s.SiteStatus[e.at] = StatusTarget;
        cand.c[level][k] = {s.XCoord[e.at], s.YCoord[e.at], static_cast<double>(s.SiteID[e.at]),
                            static_cast<int>(e.at)};
        bestDistance[k] = e.distance;
    };
    if (strata == 1) {
        // Every active site is in the one stratum and taking one shifts nobody: one scan
        // keeping the three nearest picks what three scans for the nearest would.
        if (o.parseStratum != 0)
            return false;
        NearestSites near;
        near.slots = 3;
        distance.withKey([&](auto key) {
            for (std::size_t j = 0; j < n; ++j)
                if (status[j] == StatusActive)
                    near.offer(j, key(j), distance);
        });
        for (int k = 0; k < 3; ++k) {
            if (near.e[k].at == NearestSites::none)
                return false;
            take(k, near.e[k]);
        }
        return true;
    }
    if (o.parseStratum < 0 || o.parseStratum >= strata)
        return false; // no running number falls in it
    // Each candidate taken moves the running numbers of the sites after it back by one, so
    // over the three scans a site is in the stratum only when its number at the first scan
    // is the stratum's or one or two past it ("behind" below: 0, 1, 2). The first scan gathers
    // those sites with their keys in site order; the other two look at them alone, a site
    // being in the stratum when as many candidates were taken before it as it is behind.
    scratch.clear();
    NearestSites near;
    distance.withKey([&](auto key) {
        // How far the running number is past the stratum's, modulo the strata: counted on
        // rather than divided for.
        int behind = (strata - o.parseStratum) % strata;
        for (std::size_t j = 0; j < n; ++j) {
            if (status[j] != StatusActive)
                continue;
            if (++behind == strata)
                behind = 0;
            if (behind > 2)
                continue;
            const double k = key(j);
            scratch.push_back({j, k, behind});
            if (behind == 0)
                near.offer(j, k, distance);
        }
    });
    if (near.e[0].at == NearestSites::none)
        return false;
    take(0, near.e[0]);
    std::size_t taken[2] = {near.e[0].at, n};
    for (int k = 1; k < 3; ++k) {
        NearestSites next;
        for (const StratumSite& site : scratch) {
            if (site.at == taken[0] || site.at == taken[1])
                continue;
            const int before = (taken[0] < site.at) + (taken[1] < site.at);
            // With two strata a site two behind is back in the stratum.
            const bool inStratum =
                strata == 2 ? ((site.behind ^ before) & 1) == 0 : site.behind == before;
            if (inStratum)
                next.offer(site.at, site.key, distance);
        }
        if (next.e[0].at == NearestSites::none)
            return false;
        take(k, next.e[0]);
        taken[1] = next.e[0].at;
    }
    return true;
}

// Puts into slot 0 of `level` the active site in the central signal window that lies
// farthest in the field from the design sites of levels 0 .. n-1. Returns false, leaving
// the slot alone, when no such site lies at a positive distance.
bool findSupportSite(const SurveyData& s, CandidateTable& cand, int level, int n) {
    const std::size_t count = static_cast<std::size_t>(std::max(s.NumSites, 0));
    const double t = supportWindow(s.NumSites);
    const bool twoSignals = s.NumSignals == 2;
    double best = 0, bestSquare = 0;
    std::size_t kept = count;
    for (std::size_t j = 0; j < count; ++j) {
        if (s.SiteStatus[j] != StatusActive || !(std::fabs(s.Z1[j]) < t))
            continue;
        if (twoSignals && !(std::fabs(s.Z2[j]) < t))
            continue;
        // The nearest design site by squared distance, rooted once: the root of the least
        // square is the least root. A site no farther than the best so far is left as soon
        // as one design site shows it.
        const double x = s.XCoord[j], y = s.YCoord[j];
        double nearest = std::numeric_limits<double>::infinity();
        for (int i = 0; i < n && !(nearest <= bestSquare); ++i) {
            const double dx = x - cand.c[i][0].x, dy = y - cand.c[i][0].y;
            nearest = std::min(nearest, dx * dx + dy * dy);
        }
        if (nearest <= bestSquare)
            continue;
        const double d = std::min(farAway, std::sqrt(nearest));
        if (d > best) {
            best = d;
            bestSquare = nearest;
            kept = j;
        }
    }
    if (kept == count)
        return false;
    cand.c[level][0] = {s.XCoord[kept], s.YCoord[kept], static_cast<double>(s.SiteID[kept]), static_cast<int>(kept)};
    return true;
}

void appendNote(std::string& message, const std::string& note) {
    if (!message.empty())
        message += '\n';
    message += note;
}

} // namespace

DesignLevelTable initDesignLevels(bool sixSites, double designFactor) {
    DesignLevelTable t;
    for (int i = 0; i < 18; ++i)
        t.v[i][0] = oneSignalLevels[i];
    for (int i = 0; i < 10; ++i) {
        t.v[i][1] = twoSignalLevels[i][0];
        t.v[i][2] = twoSignalLevels[i][1];
    }
    for (int i = 10; i < 18; ++i) {
        t.v[i][1] = 0.5 * t.v[i - 9][1];
        t.v[i][2] = 0.5 * t.v[i - 9][2];
    }
    if (sixSites) {
        t.v[0][0] = 0;
        t.v[0][1] = 0;
    }
    for (int i = 0; i < 18; ++i)
        for (double& x : t.v[i])
            x *= designFactor;
    return t;
}

int levelCount(int sizeOption) {
    if (sizeOption == 1)
        return 5;
    if (sizeOption == 2)
        return 10;
    return 18;
}

std::string listDesignLevels(const DesignLevelTable& t, int sizeOption, int numSignals) {
    rt::TextWriter w;
    const int rows = levelCount(sizeOption);
    for (int i = 0; i < rows; ++i) {
        w.tab(5);
        w.printNum(i + 1);
        w.tab(15);
        if (numSignals == 2) {
            w.printNum(rt::roundVia(t.v[i][1], "0.00"));
            w.tab(25);
            w.printNum(rt::roundVia(t.v[i][2], "0.00"));
        } else {
            w.printNum(rt::roundVia(t.v[i][0], "0.00"));
        }
        w.endLine();
    }
    w.endLine();
    w.tab(5);
    w.printText(sizeOption == 1 ? "+ 1 spatial support site" : "+ 2 spatial support sites");
    w.endLine();
    return w.take();
}

std::optional<double> targetSepDist(const SurveyData& s, int n) {
    if (s.NumSites < 1 || n < 1)
        return std::nullopt;
    const std::size_t count = static_cast<std::size_t>(s.NumSites);
    const common::MinMax x = common::VectorMinMax(std::span(s.XCoord.data(), count));
    const common::MinMax y = common::VectorMinMax(std::span(s.YCoord.data(), count));
    const double rx = x.max - x.min, ry = y.max - y.min;
    // Sites at one position, up to the rounding of their coordinates, have no extent.
    if (!common::HasSpread(std::span(s.XCoord.data(), count)) &&
        !common::HasSpread(std::span(s.YCoord.data(), count)))
        return std::nullopt;
    const double longer = std::max(rx, ry);
    const double f = longer / (rx + ry);
    const double sepd = longer / (std::pow(static_cast<double>(n), f) - 0.5);
    if (!std::isfinite(sepd))
        return std::nullopt;
    return sepd;
}

double supportWindow(int numSites) {
    if (numSites <= 0)
        return 1.0;
    return std::clamp(125.0 / numSites, 0.25, 1.0);
}

void clearOldTS(SurveyData& s) {
    const std::size_t n = static_cast<std::size_t>(std::max(s.NumSites, 0));
    for (std::size_t j = 0; j < n; ++j)
        if (s.SiteStatus[j] == StatusTarget)
            s.SiteStatus[j] = StatusActive;
}

int determineAvSites(const SurveyData& s) {
    const std::size_t n = static_cast<std::size_t>(std::max(s.NumSites, 0));
    return static_cast<int>(std::count(s.SiteStatus.begin(),
                                       s.SiteStatus.begin() + static_cast<long>(n),
                                       static_cast<int>(StatusActive)));
}

int markDesignSites(SurveyData& s, const CandidateTable& cand, int n, int k) {
    const std::size_t count = static_cast<std::size_t>(std::max(s.NumSites, 0));
    int marked = 0;
    for (int i = 0; i < std::clamp(n, 0, 20); ++i) {
        // A cleared slot (a support site that could not be placed) names no site.
        const int j = cand.c[i][0].index;
        if (j < 0 || static_cast<std::size_t>(j) >= count)
            continue;
        if (s.SiteStatus[j] != k) {
            s.SiteStatus[j] = k;
            ++marked;
        }
    }
    return marked;
}

std::string searchRefusal(const SurveyData& s, const SearchOptions& o) {
    if (o.sizeOption < 1 || o.sizeOption > 3)
        return "Error!  Sample size option " + std::to_string(o.sizeOption) +
               " is not one of 1, 2 and 3 (6, 12 and 20 sites).";
    if (o.parseStrata < 1)
        return "Error!  " + std::to_string(o.parseStrata) +
               " strata cannot be searched: there is at least one.";
    if (o.parseStratum < 0 || o.parseStratum >= o.parseStrata)
        return "Error!  Stratum " + std::to_string(o.parseStratum + 1) + " is not one of the " +
               std::to_string(o.parseStrata) + " strata.";
    if (o.ratioDecimals < 0 || o.ratioDecimals > MaxRatioDecimals)
        return "Error!  The ratio cannot be shown with " + std::to_string(o.ratioDecimals) +
               " decimals (0 to " + std::to_string(MaxRatioDecimals) + ").";
    const auto n = static_cast<std::size_t>(std::max(s.NumSites, 0));
    const bool twoSignals = s.NumSignals == 2;
    if (s.NumSites < 0 || s.SiteID.size() < n || s.SiteStatus.size() < n ||
        s.XCoord.size() < n || s.YCoord.size() < n || s.Z1.size() < n ||
        (twoSignals && s.Z2.size() < n))
        return "Error!  The survey holds fewer values than its " + std::to_string(s.NumSites) +
               " sites.";
    return {};
}

SearchResult runSearch(SurveyData& s, CandidateTable& cand, const DesignLevelTable& levels,
                       const SearchOptions& o, const SearchObserver& obs) {
    SearchResult r;
    r.message = searchRefusal(s, o);
    if (!r.message.empty())
        return r;
    const int L = levelCount(o.sizeOption);
    r.levels = L;

    // Checked before anything changes, so that a refused run leaves the last one intact.
    const std::optional<double> separation = targetSepDist(s, L);
    if (!separation) {
        r.message = noExtentMessage;
        return r;
    }
    const double sepd = *separation;

    clearOldTS(s);
    say(obs, " loading grid data, one moment please...");

    const bool twoSignals = s.NumSignals == 2;
    std::vector<StratumSite> scratch; // reused by every level
    for (int level : locateOrder(L)) {
        const double t1 = twoSignals ? levels.v[level][1] : levels.v[level][0];
        const double t2 = twoSignals ? levels.v[level][2] : levels.v[level][0];
        double d[3] = {farAway, farAway, farAway};
        if (!locateTargetSites(s, cand, level, t1, t2, o, d, scratch)) {
            clearOldTS(s);
            r.message = "Error!  Not enough available survey sites in the selected stratum to "
                        "locate the target sites of design level # " +
                        rt::displayNumber(level + 1) +
                        ".  Please choose fewer strata or a smaller design.";
            return r;
        }
        std::string text = " Locating target sites for RSD level # " +
                           rt::displayNumber(level + 1) + "  Del Vec = ";
        for (int k = 0; k < 3; ++k) {
            if (k > 0)
                text += ' ';
            text += rt::displayNumber(rt::roundVia(d[k], "0.000"));
        }
        say(obs, text);
        if (obs.targets)
            obs.targets(level);
    }
    if (obs.starters)
        obs.starters();

    double best = spreadCriterion(cand, L);
    double ratio = displayedRatio(sepd, best, "0.000");
    say(obs, "Initializing Optimization Algorithm:  Opt-Criteria = " + rt::displayNumber(ratio));

    // Steepest ascent: each pass tries every single exchange of a design site with one of its
    // alternatives and applies only the best, so the criterion rises strictly and the loop
    // ends.
    const std::string pattern = ratioPattern(o.ratioDecimals);
    int iteration = 0;
    for (;;) {
        ++iteration;
        int bestLevel = -1, bestSlot = -1;
        for (int i = 0; i < L; ++i) {
            for (int k = 1; k < 3; ++k) {
                std::swap(cand.c[i][0], cand.c[i][k]);
                const double c = spreadCriterion(cand, L);
                if (c > best) {
                    best = c;
                    bestLevel = i;
                    bestSlot = k;
                }
                std::swap(cand.c[i][0], cand.c[i][k]);
            }
        }
        ratio = displayedRatio(sepd, best, pattern);
        if (bestLevel < 0) {
            say(obs, "Converged on Itrn # " + rt::displayNumber(iteration) + ":  Opt-Criteria = " +
                         rt::displayNumber(ratio) + "  Now searching for 1st SS...");
            break;
        }
        say(obs, "Iteration # " + rt::displayNumber(iteration) +
                     ":  Opt-Criteria = " + rt::displayNumber(ratio));
        if (obs.switched)
            obs.switched(bestLevel, 0, bestSlot);
        std::swap(cand.c[bestLevel][0], cand.c[bestLevel][bestSlot]);
    }

    // A support level without a site is cleared rather than left as it was: its old content
    // would otherwise be saved as a support site of this design.
    auto support = [&](int level, int against, int number) {
        if (findSupportSite(s, cand, level, against)) {
            if (obs.support)
                obs.support(level);
            return;
        }
        cand.c[level][0] = {};
        appendNote(r.message, "Note:  No central survey site was available for support site # " +
                                  rt::displayNumber(number) +
                                  "; the design has no such support site.");
    };
    const bool withSupport = o.supportSitesOn || o.alwaysSupport;
    if (withSupport)
        support(L, L, 1);
    if (L > 6) {
        say(obs, "Converged on Itrn # " + rt::displayNumber(iteration) + ":  Opt-Criteria = " +
                     rt::displayNumber(ratio) + "  Now searching for 2st SS...");
        if (withSupport)
            support(L + 1, L + 1, 2);
    }

    say(obs, "Algorithm FINISHED:  Final Opt-Criteria = " + rt::displayNumber(ratio));
    r.ok = true;
    r.convergedCriteria = ratio;
    r.finalOptCriteria = displayedRatio(sepd, best, "0.000");
    r.loopCount = iteration;
    return r;
}

} // namespace design
