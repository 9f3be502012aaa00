// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/srs_search.h"

#include "runtime/numtext.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace design;

// ---- fixtures ----

struct Site {
    // Designated initialisers must follow this declaration order, so a case can write {.z1 = 2.5,
    // .ts = 1.0} and leave the rest at its default: position (0, 0), no transition deviation,
    // active.
    double z1 = 0, z2 = 0;
    double x = 0, y = 0;
    double ts = 0; // transition standard deviation
    int status = StatusActive;
};

// Site IDs start at 101 so that an ID taken for an array position shows.
SurveyData survey(const std::vector<Site>& sites, int signals = 1) {
    // Builds the parallel arrays one element per site, all in the same order, so that position j
    // is the site with ID 101 + j. The tests rely on this when they turn an ID back into a
    // position with id - 101.
    SurveyData s;
    s.NumSites = static_cast<int>(sites.size());
    s.NumSignals = signals;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const Site& site = sites[i];
        s.SiteID.push_back(101 + static_cast<int>(i));
        s.SiteStatus.push_back(site.status);
        s.XCoord.push_back(site.x);
        s.YCoord.push_back(site.y);
        s.Z1.push_back(site.z1);
        // With one signal Z2 stays empty, so the one-signal runs also require that a survey
        // without Z2 values is accepted and that the search gets by without them.
        if (signals == 2)
            s.Z2.push_back(site.z2);
        s.TransSTD.push_back(site.ts);
    }
    return s;
}

// The order matters: the sites of a come first and so keep the IDs from 101 on, whatever is
// appended after them. The first vector is taken by value, so the caller's copy is not changed.
std::vector<Site> join(std::vector<Site> a, const std::vector<Site>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Three sites at each one-signal level of the 6-site design but 2.5 (levels 1, 3, 4, 5),
// at least 1 away from 2.5, so that level 2 is left to the sites under test.
std::vector<Site> oneSignalFiller() {
    // Twelve sites, three per level, because a level that cannot fill all three slots stops the
    // run. The index k spreads them over distinct spots: x is 0, 30, 60 or 90 and y is 0, 25 or
    // 50, so k = 5 stands at (30, 25).
    std::vector<Site> v;
    int k = 0;
    for (double z : {0.0, -2.5, 1.5, -1.5})
        for (int r = 0; r < 3; ++r, ++k)
            v.push_back({.z1 = z, .x = 30.0 * (k % 4), .y = 25.0 * (k / 4)});
    return v;
}

// The same for the two-signal points (0, 0) and the three corners other than (1.75, 1.75).
std::vector<Site> twoSignalFiller() {
    // The centre is the filler point nearest to (1.75, 1.75), about 2.47 away, while the sites
    // under test lie within 0.75 of it. The filler therefore cannot take a slot of level 2 as long
    // as three test sites are available.
    std::vector<Site> v;
    int k = 0;
    for (auto [z1, z2] : {std::pair{0.0, 0.0}, {-1.75, -1.75}, {1.75, -1.75}, {-1.75, 1.75}})
        for (int r = 0; r < 3; ++r, ++k)
            v.push_back({.z1 = z1, .z2 = z2, .x = 30.0 * (k % 4), .y = 25.0 * (k / 4)});
    return v;
}

int idOf(const Candidate& c) {
    // Candidate IDs are stored as double; rounding to the nearest integer, instead of truncating,
    // keeps a value just below a whole number from turning into the ID before it.
    return static_cast<int>(std::lround(c.id));
}

// The parameter is a reference to an array of exactly three candidates, so a whole row of the
// table has to be passed and the three reads cannot run past it.
std::array<int, 3> slotIDs(const Candidate (&row)[3]) {
    return {idOf(row[0]), idOf(row[1]), idOf(row[2])};
}

// Everything the search reports while it runs, with each level's candidates as they stand
// when the level is reported (the exchange loop reorders them later).
struct Recorder {
    // Must point at the table of the current run before a level is reported, because the targets
    // callback reads the row through it; search() sets it before it starts the run.
    const CandidateTable* cand = nullptr;
    std::vector<std::string> messages;
    std::vector<int> targetOrder;
    std::map<int, std::array<int, 3>> located;
    // One entry per exchange: the level, the slot that gives way and the slot that replaces it,
    // all counted from 0.
    std::vector<std::array<int, 3>> switches;
    std::vector<int> supports;
    int starters = 0;

    // The callbacks capture this, so the recorder must outlive the run and stay where it is while
    // the observer is in use. A copied recorder would leave the callbacks writing into the old
    // one.
    SearchObserver observer() {
        SearchObserver o;
        o.status = [this](const std::string& m) { messages.push_back(m); };
        o.targets = [this](int level) {
            targetOrder.push_back(level);
            located[level] = slotIDs(cand->c[level]);
        };
        o.starters = [this] { ++starters; };
        o.switched = [this](int level, int a, int b) { switches.push_back({level, a, b}); };
        o.support = [this](int level) { supports.push_back(level); };
        return o;
    }

    // Messages after the one that starts with `head`.
    std::vector<std::string> after(const std::string& head) const {
        // rfind with start position 0 can only match at the very beginning, which makes it a
        // prefix test. The first matching message counts. No match gives an empty list, so a wrong
        // ratio in the opening line shows up as a failed comparison with the expected tail.
        for (std::size_t i = 0; i < messages.size(); ++i)
            if (messages[i].rfind(head, 0) == 0)
                return {messages.begin() + static_cast<long>(i) + 1, messages.end()};
        return {};
    }
};

// Builds the level table from the same options that the run gets, so that the centred level 1 goes
// with size option 1 only and the factor is the one in the options. A table made for another size
// would send the candidates to the wrong signal values.
SearchResult search(SurveyData& s, CandidateTable& cand, const SearchOptions& o, Recorder& rec) {
    rec.cand = &cand;
    return runSearch(s, cand, initDesignLevels(o.sizeOption == 1, o.designFactor), o,
                     rec.observer());
}

// Collects IDs in a set, so its size equals the number of sites only while the IDs are unique, as
// survey() makes them.
std::set<int> idsWithStatus(const SurveyData& s, int status) {
    std::set<int> ids;
    for (std::size_t j = 0; j < s.SiteStatus.size(); ++j)
        if (s.SiteStatus[j] == status)
            ids.insert(s.SiteID[j]);
    return ids;
}

// Mean log nearest-neighbour distance of the sites in slot 0 of the first n levels.
double spread(const CandidateTable& cand, int n) {
    // Recomputes the search's criterion from the finished table, without using any value the
    // search reports. A larger mean is a better spread, and since the shown ratio is the target
    // separation divided by exp(mean), a better design shows a smaller ratio.
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        // Start value far above any distance in these fields, so the first other site always
        // replaces it.
        double d = 1e24;
        for (int j = 0; j < n; ++j)
            if (j != i)
                d = std::min(d, std::hypot(cand.c[i][0].x - cand.c[j][0].x,
                                           cand.c[i][0].y - cand.c[j][0].y));
        // The small addend keeps the logarithm finite when two design sites share a spot: the
        // distance 0 gives about -13.8 instead of minus infinity.
        sum += std::log(d + 0.000001);
    }
    return sum / n;
}

// ---- design levels ----

TEST(DesignLevels, TablesForSizeSignalsAndFactor) {
    // Rows count from 0 as in the table, while the trace below prints row + 1, the level number
    // used in the listing and the messages.
    struct Entry {
        int row;
        double oneSignal, z1, z2;
    };
    struct Case {
        const char* name;
        bool sixSites;
        double factor;
        std::vector<Entry> entries;
    } const cases[] = {
        {"6 sites: level 1 is the centre",
         true,
         1.0,
         {{0, 0, 0, 0},
          {1, 2.5, 1.75, 1.75},
          {2, -2.5, -1.75, -1.75},
          {3, 1.5, 1.75, -1.75},
          {4, -1.5, -1.75, 1.75}}},
        {"12 sites, factor 1.20",
         false,
         1.2,
         {{0, 0.9, 0.9, 0}, {1, 3.0, 2.1, 2.1}, {5, 2.4, 3.0, 0}, {9, -0.9, -0.9, 0}}},
        {"20 sites: half-scale square and axial points",
         false,
         1.0,
         {{7, 1.0, 0, 2.5},
          {8, -1.0, 0, -2.5},
          {10, 2.25, 0.875, 0.875},
          {11, -2.25, -0.875, -0.875},
          {12, 1.75, 0.875, -0.875},
          {13, -1.75, -0.875, 0.875},
          {14, 1.25, 1.25, 0},
          {15, -1.25, -1.25, 0},
          {16, 0.5, 0, 1.25},
          {17, -0.5, 0, -1.25}}},
        {"rows 19 and 20 stay zero whatever the factor",
         false,
         1.2,
         {{18, 0, 0, 0}, {19, 0, 0, 0}}},
    };
    // Only the rows that tell the designs apart are listed. With the factor 1.2, for example, row
    // 5 goes from 2.0 to 2.4 for one signal and from (2.5, 0) to (3.0, 0) for two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DesignLevelTable t = initDesignLevels(c.sixSites, c.factor);
        for (const Entry& e : c.entries) {
            SCOPED_TRACE(e.row + 1);
            // Compared with a tolerance because products such as 0.75 x 1.2 have no exact binary
            // value.
            EXPECT_NEAR(t.v[e.row][0], e.oneSignal, 1e-12);
            EXPECT_NEAR(t.v[e.row][1], e.z1, 1e-12);
            EXPECT_NEAR(t.v[e.row][2], e.z2, 1e-12);
        }
    }
}

TEST(DesignLevels, RebuildingAfterTheSixSiteDesignRestoresLevelOne) {
    // The six-site design puts zeros into row 0. The second call must bring back 0.75 x 1.1 =
    // 0.825 there, which would fail if the zeros were carried over, since scaling a zero leaves it
    // zero.
    DesignLevelTable t = initDesignLevels(true, 1.0);
    ASSERT_EQ(t.v[0][0], 0);
    t = initDesignLevels(false, 1.1);
    EXPECT_NEAR(t.v[0][0], 0.825, 1e-12);
    EXPECT_NEAR(t.v[0][1], 0.825, 1e-12);
    EXPECT_EQ(t.v[0][2], 0);
}

TEST(DesignLevels, LevelCountPerSampleSize) {
    // The support sites make up the difference to the sample size: 5 + 1 = 6, 10 + 2 = 12 and 18 +
    // 2 = 20. Loops over design levels stop at these counts, and the support sites follow in the
    // next rows.
    EXPECT_EQ(levelCount(1), 5);
    EXPECT_EQ(levelCount(2), 10);
    EXPECT_EQ(levelCount(3), 18);
}

TEST(DesignLevels, ListingOfTheSixSiteTwoSignalDesign) {
    // The minus sign takes the place just before the column, so the first digits line up at
    // columns 15 and 25, counted from 0. Zero is printed as a plain 0 and whole lines end in a
    // blank before CR LF, except the support line.
    const std::string expected = "     1         0         0 \r\n"
                                 "     2         1.75      1.75 \r\n"
                                 "     3        -1.75     -1.75 \r\n"
                                 "     4         1.75     -1.75 \r\n"
                                 "     5        -1.75      1.75 \r\n"
                                 "\r\n"
                                 "    + 1 spatial support site\r\n";
    EXPECT_EQ(listDesignLevels(initDesignLevels(true, 1.0), 1, 2), expected);
}

TEST(DesignLevels, ListingRoundsToTwoDecimalsAndNamesTwoSupportSites) {
    // 0.75 x 0.85 = 0.6375 and 2.5 x 0.85 = 2.125: halves round away from zero.
    const std::string text = listDesignLevels(initDesignLevels(false, 0.85), 2, 1);
    // A value below one is listed without its leading zero, so 0.64 appears as .64.
    const std::string head = "     1         .64 \r\n     2         2.13 \r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The last level is -0.75 x 0.85 = -0.6375, rounded away from zero to -.64. Its two-digit
    // number does not shift the value column.
    EXPECT_NE(text.find("\r\n     10       -.64 \r\n\r\n    + 2 spatial support sites\r\n"),
              std::string::npos)
        << text;
    // Ten level lines, the empty line and the support line make twelve line ends.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12);
}

// ---- target separation and the support window ----

TEST(SeparationTarget, FromTheBoundingBox) {
    // The expected values follow longer side / (n^f - 0.5), where f is the longer side's share of
    // width plus height. For 400 x 200 and 10 sites, f = 400 / 600, 10^f = 4.6416 and 400 / 4.1416
    // = 96.58. The inner site (100, 100) does not change the box, and the negative corner shows
    // that the extent counts, not the largest coordinate.
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> corners;
        int n;
        double sepd;
    } const cases[] = {
        {"400 x 200, 10 sites: f = 2/3", {{-50, 10}, {350, 210}, {100, 100}}, 10, 96.58},
        {"300 x 300, 18 sites: f = 1/2", {{0, 0}, {300, 300}}, 18, 80.16},
        {"a north-south line: f = 1", {{7, 0}, {7, 100}}, 10, 100 / 9.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Site> sites;
        for (auto [x, y] : c.corners)
            sites.push_back({.x = x, .y = y});
        const auto sepd = targetSepDist(survey(sites), c.n);
        // Ends the test here when there is no value, because dereferencing an empty optional on
        // the next line would be undefined behaviour.
        ASSERT_TRUE(sepd.has_value());
        EXPECT_NEAR(*sepd, c.sepd, 0.005);
    }
}

TEST(SeparationTarget, UndefinedWithoutExtent) {
    // A box without width and height would make f the quotient 0 / 0. Four ways to get there: two
    // sites on one spot, two sites one floating-point step apart, a single site and no sites. The
    // second shows that a mere rounding difference in the coordinates does not count as extent.
    EXPECT_FALSE(targetSepDist(survey({{.x = 5, .y = 5}, {.x = 5, .y = 5}}), 10));
    EXPECT_FALSE(
        targetSepDist(survey({{.x = 5, .y = 5}, {.x = std::nextafter(5.0, 6.0), .y = 5}}), 10));
    EXPECT_FALSE(targetSepDist(survey({{.x = 5, .y = 5}}), 10));
    EXPECT_FALSE(targetSepDist(survey({}), 10));
}

TEST(SupportWindow, ShrinksWithTheSurveyBetweenAQuarterAndOne) {
    // Both limits are reached from each side: 125 / 125 is exactly 1, and 100 sites would give
    // 1.25 but stay at 1; 125 / 500 is exactly 0.25, and 1000 sites would give 0.125 but stay at
    // 0.25.
    const std::pair<int, double> cases[] = {{100, 1.0}, {125, 1.0},  {200, 0.625},
                                            {250, 0.5}, {500, 0.25}, {1000, 0.25}};
    for (auto [sites, t] : cases)
        EXPECT_DOUBLE_EQ(supportWindow(sites), t) << sites;
}

// ---- status housekeeping ----

TEST(SiteStatus, ReleasingTargetsAndCountingAvailableSites) {
    std::vector<Site> sites;
    // Two sites are active (0) and two are targets (9). Targets do not count as available until
    // they are released, so the count goes from 2 to 4 while the other codes stay as they are.
    for (int status : {0, 9, 1, 9, 7, 0, 8, 6, 5})
        sites.push_back({.status = status});
    SurveyData s = survey(sites);
    EXPECT_EQ(determineAvSites(s), 2);
    clearOldTS(s);
    EXPECT_EQ(s.SiteStatus, (std::vector<int>{0, 0, 1, 0, 7, 0, 8, 6, 5}));
    EXPECT_EQ(determineAvSites(s), 4);
}

TEST(SiteStatus, MarkingGivesTheChosenSitesOfTheFirstLevelsTheDesignCode) {
    // Sites are named by their position: two sites sharing an ID must not both be marked.
    std::vector<Site> sites(8);
    SurveyData s = survey(sites);
    // Positions 2 and 5 now share the ID 103. Only position 2 is chosen below, so position 5 must
    // keep its status; a match by ID would mark both.
    s.SiteID[5] = s.SiteID[2];
    s.SiteStatus[2] = StatusTarget;
    CandidateTable cand;
    cand.c[0][0].index = 2; // a target site
    cand.c[0][1].index = 3; // an alternative: never marked
    cand.c[1][0].index = 4;
    cand.c[2][0] = {};      // a cleared support level names no site
    cand.c[3][0].index = 2; // the same site named twice counts once
    cand.c[4][0].index = 6; // beyond n
    // Four levels are passed but two sites are marked: positions 2 and 4. Level 3 holds no
    // position (-1) and level 4 names position 2 again, which already has the code and must not be
    // counted twice.
    EXPECT_EQ(markDesignSites(s, cand, 4, 2), 2);
    EXPECT_EQ(s.SiteStatus, (std::vector<int>{0, 0, 2, 0, 2, 0, 0, 0}));
}

// ---- locating candidates ----

TEST(Candidates, NearestThreeInSignalSpace) {
    // In the first case the distances to 2.5 are 0 for 105, 0.125 for 106 and 0.25 for both 102
    // and 104, and the tie goes to 102. In the plain two-signal case 103 and 104 are 0.25 from
    // (1.75, 1.75), 102 and 105 about 0.354, and 101 is 0.75 away in z2 although its z1 matches
    // exactly.
    struct Case {
        const char* name;
        int signals;
        bool transitions;
        int strata, stratum;
        std::vector<Site> sites; // before the filler; site IDs 101, 102, ...
        std::array<int, 3> ids;  // level 2's candidates, slot order
    } const cases[] = {
        {"one signal: ties keep the lower index",
         1,
         false,
         1,
         0,
         {{.z1 = 2.0}, {.z1 = 2.75}, {.z1 = 3.0}, {.z1 = 2.25}, {.z1 = 2.5}, {.z1 = 2.625}},
         {105, 106, 102}},
        {"one signal with transitions: an exact match of large transition value loses",
         1,
         true,
         1,
         0,
         {{.z1 = 2.0},
          {.z1 = 2.75},
          {.z1 = 3.0},
          {.z1 = 2.25},
          {.z1 = 2.5, .ts = 1.0},
          {.z1 = 2.625}},
         {106, 102, 104}},
        {"earlier targets released; saved and masked sites skipped",
         1,
         false,
         1,
         0,
         {{.z1 = 2.5, .status = StatusMasked},
          {.z1 = 2.5, .status = StatusDesign1},
          {.z1 = 2.5, .status = StatusTarget},
          {.z1 = 2.75},
          {.z1 = 2.25},
          {.z1 = 3.0}},
         {103, 104, 105}},
        {"two signals: an exact z1 far off in z2 loses",
         2,
         false,
         1,
         0,
         {{.z1 = 1.75, .z2 = 2.5},
          {.z1 = 2.0, .z2 = 2.0},
          {.z1 = 2.0, .z2 = 1.75},
          {.z1 = 1.75, .z2 = 1.5},
          {.z1 = 1.5, .z2 = 1.5}},
         {103, 104, 102}},
        {"two signals with transitions",
         2,
         true,
         1,
         0,
         {{.z1 = 1.75, .z2 = 2.5},
          {.z1 = 2.0, .z2 = 2.0},
          {.z1 = 2.0, .z2 = 1.75, .ts = 0.5},
          {.z1 = 1.75, .z2 = 1.5},
          {.z1 = 1.5, .z2 = 1.5}},
         {104, 102, 105}},
        // Odd running numbers 1, 3, 5 are 101, 103, 105; once 101 is taken the sites after it
        // are numbered one lower, so 102 becomes odd, and after 102 is taken 103 is odd again.
        {"stratum 2 of 2: parity flips after every candidate",
         1,
         false,
         2,
         1,
         {{.z1 = 2.5}, {.z1 = 2.5}, {.z1 = 2.25}, {.z1 = 2.5}, {.z1 = 2.0}},
         {101, 102, 103}},
        {"stratum 1 of 2",
         1,
         false,
         2,
         0,
         {{.z1 = 2.5}, {.z1 = 2.5}, {.z1 = 2.25}, {.z1 = 2.5}, {.z1 = 2.0}},
         {102, 103, 104}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Site> sites = c.sites;
        // Gives the test sites distinct spots, and the added 1 keeps them off the filler's x
        // values, which are multiples of 30.
        for (std::size_t i = 0; i < sites.size(); ++i)
            sites[i].x = 10.0 * static_cast<double>(i) + 1;
        SurveyData s =
            survey(join(sites, c.signals == 2 ? twoSignalFiller() : oneSignalFiller()), c.signals);
        CandidateTable cand;
        Recorder rec;
        SearchOptions o;
        o.sizeOption = 1;
        o.useTransitions = c.transitions;
        o.parseStrata = c.strata;
        o.parseStratum = c.stratum;
        ASSERT_TRUE(search(s, cand, o, rec).ok);
        // Checked first because operator[] on the map would insert a row of zeros for a level that
        // was never reported.
        ASSERT_TRUE(rec.located.count(1));
        // Index 1 is level 2, the first level to be located, so no other level has taken a site
        // before it and the expected IDs depend on the case alone.
        EXPECT_EQ(rec.located[1], c.ids);
        // Candidates stay targets after a successful run, whether or not the exchanges brought
        // them into slot 0.
        for (int id : c.ids)
            EXPECT_EQ(s.SiteStatus[static_cast<std::size_t>(id - 101)], StatusTarget) << id;
    }
}

TEST(Candidates, LevelsAreLocatedOuterFirstAndReported) {
    // 300 sites with z1 rising evenly from -3 to 3 in steps of about 0.02, on a grid of 20
    // columns. Even the largest design needs only 18 x 3 = 54 candidates, so no slot runs out of
    // sites.
    std::vector<Site> sites;
    for (int i = 0; i < 300; ++i)
        sites.push_back({.z1 = -3.0 + 6.0 * i / 299, .x = 10.0 * (i % 20), .y = 10.0 * (i / 20)});
    // Level indices count from 0. Levels 0 and 9 come last in the order. This matters because a
    // site taken by one level is no longer available to the next, so a changed order can change
    // the candidates.
    const std::vector<int> orders[] = {
        {1, 2, 3, 4, 0},
        {1, 2, 3, 4, 5, 6, 7, 8, 0, 9},
        {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 0, 9},
    };
    for (int size = 1; size <= 3; ++size) {
        SCOPED_TRACE(size);
        SurveyData s = survey(sites);
        CandidateTable cand;
        Recorder rec;
        SearchOptions o;
        o.sizeOption = size;
        const SearchResult r = search(s, cand, o, rec);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.levels, levelCount(size));
        EXPECT_EQ(rec.targetOrder, orders[size - 1]);
        EXPECT_EQ(rec.starters, 1);
        // One loading message plus at least one per level; the check also guards the two indexed
        // reads below.
        ASSERT_GE(rec.messages.size(), orders[size - 1].size() + 1);
        EXPECT_EQ(rec.messages[0], " loading grid data, one moment please...");
        EXPECT_EQ(rec.messages[1].rfind(" Locating target sites for RSD level #  2  Del Vec = ", 0),
                  0u)
            << rec.messages[1];
        // Each level's three candidates hold the target status; nothing else does.
        std::set<int> candidates;
        for (int level = 0; level < r.levels; ++level)
            for (const Candidate& c : cand.c[level])
                candidates.insert(idOf(c));
        // The set drops duplicates, so a size of three times the number of levels proves that no
        // site serves two levels or two slots.
        EXPECT_EQ(candidates.size(), 3u * static_cast<std::size_t>(r.levels));
        EXPECT_EQ(idsWithStatus(s, StatusTarget), candidates);
    }
}

TEST(Candidates, LocatingMessageShowsTheThreeDistances) {
    // The distances of the sites from 2.5 are 0.5, 0.25, 0 and 0.125. The message lists the best
    // three in slot order, 0, .125 and .25, so the site at 2.0 does not appear.
    SurveyData s = survey(join(
        {{.z1 = 2.0, .x = 1}, {.z1 = 2.75, .x = 11}, {.z1 = 2.5, .x = 21}, {.z1 = 2.625, .x = 31}},
        oneSignalFiller()));
    CandidateTable cand;
    Recorder rec;
    SearchOptions o;
    o.sizeOption = 1;
    ASSERT_TRUE(search(s, cand, o, rec).ok);
    ASSERT_GE(rec.messages.size(), 2u);
    EXPECT_EQ(rec.messages[1],
              " Locating target sites for RSD level #  2  Del Vec =  0  .125  .25");
}

// ---- the exchange loop ----

// The 6-site design (one signal: levels 0, 2.5, -2.5, 1.5, -1.5; two signals: the centre
// and the corners at 1.75) with each level's three candidates at z1 = level, level + 0.125,
// level - 0.25, placed where the case says, plus sites for the support site (by default one
// central site). The field is the square 0..100, so that the target separation is
// 100 / (sqrt(5) - 0.5).
struct Placement {
    // Signal values of one level, and the field position of its candidate in each slot. The
    // position at index k belongs to slot k when the level is first located.
    double z1, z2;
    std::array<std::pair<double, double>, 3> at;
};

SurveyData sixSiteField(const std::vector<Placement>& placements, int signals = 1,
                        const std::vector<Site>& central = {{.z1 = 0.5, .x = 30, .y = 70}}) {
    std::vector<Site> sites;
    for (const Placement& p : placements) {
        // The offsets fix the slot order through the distances 0, 0.125 and 0.25, which are all
        // different and exact in binary, so no tie or rounding can reorder them. Placement i gets
        // the IDs 101 + 3i to 103 + 3i, and the central sites start at 116 after five placements.
        const double z[3] = {p.z1, p.z1 + 0.125, p.z1 - 0.25};
        for (int k = 0; k < 3; ++k)
            sites.push_back({.z1 = z[k], .z2 = p.z2, .x = p.at[k].first, .y = p.at[k].second});
    }
    return survey(join(sites, central), signals);
}

// Design sites at the corners and the centre; every alternative lies 1 from another design
// site, so that every exchange lowers the criterion.
std::vector<Placement> optimalStart(int signals) {
    // The second values of the one-signal row are placeholders, since survey() drops z2 for one
    // signal. The rows follow the order of the design levels, so placement i feeds level i.
    const std::pair<double, double> z[2][5] = {
        {{0, 0}, {2.5, 0}, {-2.5, 0}, {1.5, 0}, {-1.5, 0}},
        {{0, 0}, {1.75, 1.75}, {-1.75, -1.75}, {1.75, -1.75}, {-1.75, 1.75}},
    };
    // Moving the centre to (1, 0), for example, puts two sites 1 apart and drops the mean log
    // distance from 4.2586 to about 2.76.
    const std::array<std::pair<double, double>, 3> at[5] = {
        {{{50, 50}, {1, 0}, {99, 100}}},    {{{0, 0}, {51, 50}, {100, 1}}},
        {{{100, 0}, {0, 99}, {49, 50}}},    {{{0, 100}, {100, 99}, {50, 51}}},
        {{{100, 100}, {1, 100}, {50, 49}}},
    };
    std::vector<Placement> v;
    for (int i = 0; i < 5; ++i)
        v.push_back({z[signals - 1][i].first, z[signals - 1][i].second, at[i]});
    return v;
}

TEST(ExchangeLoop, AnOptimalStartConvergesOnTheFirstIteration) {
    SurveyData s = sixSiteField(optimalStart(1));
    CandidateTable cand;
    Recorder rec;
    SearchOptions o;
    o.sizeOption = 1;
    const SearchResult r = search(s, cand, o, rec);
    ASSERT_TRUE(r.ok);
    // Nearest neighbours all 50 sqrt 2: 57.6027 / 70.7107 = 0.8146.
    const std::vector<std::string> expected = {
        "Converged on Itrn #  1:  Opt-Criteria =  .815  Now searching for 1st SS...",
        "Algorithm FINISHED:  Final Opt-Criteria =  .815",
    };
    EXPECT_EQ(rec.after("Initializing Optimization Algorithm:  Opt-Criteria =  .815"), expected);
    // The pass that finds no improvement is counted too, so a start that is already optimal gives
    // 1 and not 0.
    EXPECT_EQ(r.loopCount, 1);
    EXPECT_DOUBLE_EQ(r.finalOptCriteria, 0.815);
    EXPECT_TRUE(rec.switches.empty());
    EXPECT_EQ(r.message, "");
}

TEST(ExchangeLoop, TheBestSingleExchangeOfAPassIsApplied) {
    // The centre level starts 10 from the corner (100, 100). Moving it to (0, 50) improves
    // the criterion (mean log 3.6631 -> 4.1893), moving it to the centre improves it more
    // (4.2586): the pass remembers the better, its third slot. The other levels' alternatives
    // stand on their own design sites and change nothing.
    SurveyData s = sixSiteField({
        {0, 0, {{{100, 90}, {0, 50}, {50, 50}}}},
        {2.5, 0, {{{0, 0}, {0, 0}, {0, 0}}}},
        {-2.5, 0, {{{100, 0}, {100, 0}, {100, 0}}}},
        {1.5, 0, {{{0, 100}, {0, 100}, {0, 100}}}},
        {-1.5, 0, {{{100, 100}, {100, 100}, {100, 100}}}},
    });
    CandidateTable cand;
    Recorder rec;
    SearchOptions o;
    o.sizeOption = 1;
    const SearchResult r = search(s, cand, o, rec);
    ASSERT_TRUE(r.ok);
    // 57.6027 / exp(3.6631) = 1.4777; 57.6027 / exp(4.2586) = 0.8146.
    const std::vector<std::string> expected = {
        "Iteration #  1:  Opt-Criteria =  .815",
        "Converged on Itrn #  2:  Opt-Criteria =  .815  Now searching for 1st SS...",
        "Algorithm FINISHED:  Final Opt-Criteria =  .815",
    };
    EXPECT_EQ(rec.after("Initializing Optimization Algorithm:  Opt-Criteria =  1.478"), expected);
    // Slot 1 is tried before slot 2 and would already improve the design. That only slot 2 is
    // reported shows that the whole pass is compared before anything is moved.
    EXPECT_EQ(rec.switches, (std::vector<std::array<int, 3>>{{0, 0, 2}}));
    // The first pass moves the centre level; the second finds no better exchange and ends the
    // loop.
    EXPECT_EQ(r.loopCount, 2);
    EXPECT_DOUBLE_EQ(r.finalOptCriteria, 0.815);
    // Site 102 (z = 0.125) at (0, 50) stays an alternative; 101 swapped into slot 2.
    EXPECT_EQ(slotIDs(cand.c[0]), (std::array<int, 3>{103, 102, 101}));
    // The coordinates must travel with the ID in the swap, because the distances are computed from
    // the coordinates held in the table.
    EXPECT_EQ(cand.c[0][0].x, 50);
    EXPECT_EQ(cand.c[0][0].y, 50);
}

TEST(ExchangeLoop, AWholeRunEndsLocallyOptimalAndRepeatsExactly) {
    // A 30 x 20 grid with two smooth signals.
    std::vector<Site> sites;
    // Column i % 30 and row i / 30 give a box from (0, 0) to (435, 228). The signals vary smoothly
    // over the field, so candidates of one level can lie far apart and the exchanges have
    // something to gain.
    for (int i = 0; i < 600; ++i) {
        const double x = 15.0 * (i % 30), y = 12.0 * (i / 30);
        sites.push_back({.z1 = 2.8 * std::sin(0.011 * x + 0.02 * y) * std::cos(0.013 * y),
                         .z2 = 2.8 * std::cos(0.017 * x) * std::sin(0.009 * y + 0.4),
                         .x = x,
                         .y = y});
    }
    SurveyData s = survey(sites, 2);
    CandidateTable cand;
    Recorder rec;
    SearchOptions o;
    o.sizeOption = 3;
    const SearchResult r = search(s, cand, o, rec);
    ASSERT_TRUE(r.ok);
    const int L = r.levels;
    ASSERT_EQ(L, 18);

    // Taken from the design the run left behind; both the local optimality check and the expected
    // ratio below are built on it.
    const double crit = spread(cand, L);
    for (int i = 0; i < L; ++i)
        for (int k = 1; k < 3; ++k) {
            // Each trial swaps one alternative into a fresh copy of the final table, 18 x 2 = 36
            // trials in all. An equal spread is allowed, since the loop continues only on an
            // improvement.
            CandidateTable tried = cand;
            std::swap(tried.c[i][0], tried.c[i][k]);
            EXPECT_LE(spread(tried, L), crit) << "level " << i + 1 << " slot " << k + 1;
        }

    // One switch per improving pass, always of slot 0 with an alternative.
    ASSERT_EQ(rec.switches.size(), static_cast<std::size_t>(r.loopCount - 1));
    for (const auto& sw : rec.switches) {
        EXPECT_EQ(sw[1], 0);
        EXPECT_TRUE(sw[2] == 1 || sw[2] == 2);
    }
    // The progress lines report what the test sees for itself: one iteration per switch, and
    // the final design's own spacing against the field's target separation. The box is
    // 435 x 228: f = 435 / 663, sepd = 435 / (18^f - 0.5) = 70.5956 (worked out by hand).
    const int iterations = static_cast<int>(rec.switches.size()) + 1;
    // Rounded to three decimals because the options leave ratioDecimals at its default of 3.
    const double ratio = std::round(70.59564 / std::exp(crit) * 1000) / 1000;
    const std::string shown = rt::displayNumber(ratio);
    const std::string itrn = rt::displayNumber(iterations);
    const std::vector<std::string> tail = rec.after("Initializing Optimization Algorithm:");
    // One line per improving pass, iterations - 1 in all, then a converged line for each of the
    // two support sites and the closing line: iterations + 2. The count is asserted first because
    // the reads from the end depend on it.
    ASSERT_EQ(tail.size(), static_cast<std::size_t>(iterations) + 2);
    for (int it = 1; it < iterations; ++it)
        EXPECT_EQ(tail[static_cast<std::size_t>(it - 1)].rfind(
                      "Iteration # " + rt::displayNumber(it) + ":  Opt-Criteria = ", 0),
                  0u);
    EXPECT_EQ(tail[tail.size() - 3], "Converged on Itrn # " + itrn + ":  Opt-Criteria = " + shown +
                                         "  Now searching for 1st SS...");
    EXPECT_EQ(tail[tail.size() - 2], "Converged on Itrn # " + itrn + ":  Opt-Criteria = " + shown +
                                         "  Now searching for 2st SS...");
    EXPECT_EQ(tail.back(), "Algorithm FINISHED:  Final Opt-Criteria = " + shown);
    EXPECT_EQ(r.loopCount, iterations);
    EXPECT_DOUBLE_EQ(r.finalOptCriteria, ratio);

    // Support sites: central (t = 125 / 600), still active, and reported.
    EXPECT_EQ(rec.supports, (std::vector<int>{18, 19}));
    // With 18 design levels the support sites sit in rows 18 and 19, right after the last level.
    // The window applies to both signals and is strict: here |z| must be below 125 / 600, about
    // 0.208.
    for (int level : {18, 19}) {
        const std::size_t j = static_cast<std::size_t>(idOf(cand.c[level][0]) - 101);
        EXPECT_EQ(s.SiteStatus[j], StatusActive);
        EXPECT_LT(std::fabs(s.Z1[j]), 125.0 / 600);
        EXPECT_LT(std::fabs(s.Z2[j]), 125.0 / 600);
    }

    // The next run starts by releasing this one's candidates and finds the same design.
    const SurveyData first = s;
    const CandidateTable firstCand = cand;
    Recorder again;
    const SearchResult r2 = search(s, cand, o, again);
    EXPECT_EQ(s.SiteStatus, first.SiteStatus);
    for (int level = 0; level < 20; ++level)
        EXPECT_EQ(slotIDs(cand.c[level]), slotIDs(firstCand.c[level])) << level;
    EXPECT_EQ(r2.loopCount, r.loopCount);
    EXPECT_EQ(again.messages, rec.messages);
}

// ---- support sites ----

// The 12-site one-signal design with each level's candidates stacked on one spot along the
// line y = 0 (x = 0, 10, ..., 90), so the exchange loop changes nothing, and the given
// central sites. A site of z1 = 1.25 far north is outside the central window.
SurveyData twelveSiteLine(const std::vector<std::pair<double, double>>& central) {
    // The values follow the rows of the table, so level i has its design site at (10i, 0) with the
    // ID 101 + 3i, and the central sites start at 131. The offsets 1/32 and 1/16 are small against
    // the gaps of at least 0.25 between levels, so each level finds its own three sites.
    const double levels[10] = {0.75, 2.5, -2.5, 1.5, -1.5, 2.0, -2.0, 1.0, -1.0, -0.75};
    std::vector<Site> sites;
    for (int i = 0; i < 10; ++i)
        for (double dz : {0.0, 1.0 / 32, -1.0 / 16})
            sites.push_back({.z1 = levels[i] + dz, .x = 10.0 * i, .y = 0});
    for (auto [x, y] : central)
        sites.push_back({.z1 = 0, .x = x, .y = y});
    // At 500 from the line it would beat every central site on distance, so it is chosen as soon
    // as the window is not applied. Its z1 lies 0.25 from the levels 1.0 and 1.5, too far to
    // become a candidate of either.
    sites.push_back({.z1 = 1.25, .x = 45, .y = 500});
    return survey(sites);
}

TEST(SupportSites, FarthestCentralSiteThenTheFarthestFromDesignAndFirst) {
    // A (45, 100) is 100.1 from the design; B (55, 95) is 95.1 from it but 11.2 from A;
    // C (0, 60) is 60 from the design and 60.2 from A.
    SurveyData s = twelveSiteLine({{45, 100}, {55, 95}, {0, 60}});
    // IDs by position after the 30 level sites: A is 131, B is 132 and C is 133.
    const int a = 131, c = 133;
    CandidateTable cand;
    Recorder rec;
    SearchOptions o;
    o.sizeOption = 2;
    const SearchResult r = search(s, cand, o, rec);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.loopCount, 1);
    EXPECT_EQ(idOf(cand.c[10][0]), a);
    EXPECT_EQ(cand.c[10][0].x, 45);
    EXPECT_EQ(cand.c[10][0].y, 100);
    // The second support site is judged by its nearest neighbour among the design and the first
    // support site: B gets min(95.1, 11.2) = 11.2 and C gets min(60, 60.2) = 60. Measured against
    // the design alone, B would win.
    EXPECT_EQ(idOf(cand.c[11][0]), c);
    EXPECT_EQ(rec.supports, (std::vector<int>{10, 11}));
    EXPECT_EQ(s.SiteStatus[a - 101], StatusActive);
    EXPECT_EQ(s.SiteStatus[c - 101], StatusActive);
    EXPECT_EQ(r.message, "");

    // Saving marks the ten design sites and both support sites, nothing else.
    EXPECT_EQ(markDesignSites(s, cand, 12, 3), 12);
    std::set<int> expected = {a, c};
    for (int i = 0; i < 10; ++i)
        expected.insert(101 + 3 * i);
    EXPECT_EQ(idsWithStatus(s, 3), expected);
    // Of the 30 candidates, the ten in slot 0 took the design code and the 20 alternatives remain
    // targets until they are released.
    EXPECT_EQ(idsWithStatus(s, StatusTarget).size(), 20u);
}

TEST(SupportSites, TheCentralWindowExcludesItsEdge) {
    // 16 sites: the window is |z| < 1. The edge site at (0, 50) is 50 from the design, the
    // inner one at (30, 70) 28.3, so only the window keeps the edge site out.
    struct Case {
        const char* name;
        int signals;
        Site inner, edge;
    } const cases[] = {
        {"one signal", 1, {.z1 = 0.5, .x = 30, .y = 70}, {.z1 = -1.0, .x = 0, .y = 50}},
        {"two signals: z2 on the edge",
         2,
         {.z1 = 0.5, .z2 = 0.5, .x = 30, .y = 70},
         {.z1 = 0, .z2 = 1.0, .x = 0, .y = 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The inner site is listed first and becomes 116, the edge site 117. In the two-signal
        // case the edge site has z1 = 0 and fails on z2 alone, so testing only the first signal
        // would let it in.
        SurveyData s = sixSiteField(optimalStart(c.signals), c.signals, {c.inner, c.edge});
        CandidateTable cand;
        Recorder rec;
        SearchOptions o;
        o.sizeOption = 1;
        ASSERT_TRUE(search(s, cand, o, rec).ok);
        // Row 5 is the first row after the five design levels, and the six-site design has this
        // one support site only.
        EXPECT_EQ(idOf(cand.c[5][0]), 116);
        EXPECT_EQ(rec.supports, (std::vector<int>{5}));
    }
}

TEST(SupportSites, ALevelWithoutACentralSiteIsClearedNotLeftStale) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> central;
    } const cases[] = {
        {"no central site", {}},
        {"the only central site stands on a design site", {{30, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the second case the central site lies at (30, 0), on the design site of level index
        // 3. Its distance to the design is 0, and such a site does not count as available.
        SurveyData s = twelveSiteLine(c.central);
        CandidateTable cand;
        // Support sites of an earlier run, one of them a site of this survey.
        cand.c[10][0] = {45, 500, 131 + static_cast<double>(c.central.size())};
        cand.c[11][0] = {1, 2, 999};
        Recorder rec;
        SearchOptions o;
        o.sizeOption = 2;
        const SearchResult r = search(s, cand, o, rec);
        ASSERT_TRUE(r.ok);
        // Each skipped support site adds its own note, joined by a line break without a trailing
        // one. The run still counts as successful, so a caller has to look at the message even
        // when ok is true.
        EXPECT_EQ(r.message,
                  "Note:  No central survey site was available for support site #  1; the design "
                  "has no such support site.\n"
                  "Note:  No central survey site was available for support site #  2; the design "
                  "has no such support site.");
        for (int level : {10, 11}) {
            EXPECT_EQ(cand.c[level][0].x, 0);
            EXPECT_EQ(cand.c[level][0].y, 0);
            EXPECT_EQ(cand.c[level][0].id, 0);
        }
        EXPECT_TRUE(rec.supports.empty());
        EXPECT_EQ(rec.messages.back(), "Algorithm FINISHED:  Final Opt-Criteria = " +
                                           rt::displayNumber(r.finalOptCriteria));
        // All twelve levels are passed but only the ten design sites are marked, because the
        // cleared rows name no position.
        EXPECT_EQ(markDesignSites(s, cand, 12, 1), 10);
    }
}

TEST(SupportSites, SwitchedOffTheSupportLevelsKeepTheirContent) {
    SurveyData s = twelveSiteLine({{45, 100}});
    CandidateTable cand;
    // Recognisable contents that no run on this survey could produce. With the support sites off,
    // the search must neither fill nor clear these rows, unlike the case in which it looks for a
    // site and finds none.
    cand.c[10][0] = {7, 8, 555};
    cand.c[11][0] = {9, 10, 556};
    Recorder rec;
    SearchOptions o;
    o.sizeOption = 2;
    o.supportSitesOn = false;
    const SearchResult r = search(s, cand, o, rec);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(idOf(cand.c[10][0]), 555);
    EXPECT_EQ(idOf(cand.c[11][0]), 556);
    EXPECT_TRUE(rec.supports.empty());
    // Both search announcements still appear with the support sites switched off, so these lines
    // alone do not show that a support site was looked for.
    const std::vector<std::string> expected = {
        "Converged on Itrn #  1:  Opt-Criteria = " + rt::displayNumber(r.finalOptCriteria) +
            "  Now searching for 1st SS...",
        "Converged on Itrn #  1:  Opt-Criteria = " + rt::displayNumber(r.finalOptCriteria) +
            "  Now searching for 2st SS...",
        "Algorithm FINISHED:  Final Opt-Criteria = " + rt::displayNumber(r.finalOptCriteria),
    };
    EXPECT_EQ(rec.after("Initializing"), expected);
    EXPECT_EQ(r.message, "");
}

// ---- runs that stop ----

TEST(Refusals, SitesAtOnePointChangeNothing) {
    std::vector<Site> sites;
    for (int i = 0; i < 30; ++i)
        sites.push_back({.z1 = -3 + 0.2 * i, .x = 5, .y = 5, .status = i == 4 ? 9 : 0});
    SurveyData s = survey(sites);
    CandidateTable cand;
    // A mark from before the run, which shows that the table is not reset on the way to the
    // refusal.
    cand.c[0][0] = {1, 2, 3};
    Recorder rec;
    SearchOptions o;
    o.sizeOption = 1;
    const SearchResult r = search(s, cand, o, rec);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Error!  The survey sites all lie at one point: no sample design can be "
                         "spread over the field.");
    // The refusal comes before the loading message, and the target set above is still held
    // afterwards, so the extent has to be checked before earlier candidates are released.
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(s.SiteStatus[4], StatusTarget);
    EXPECT_EQ(idsWithStatus(s, StatusTarget).size(), 1u);
    EXPECT_EQ(cand.c[0][0].id, 3);
}

TEST(Refusals, AShortStratumStopsAndReleasesEveryCandidate) {
    // Level 2 takes three sites; level 3 finds one site for each of its first two slots and
    // none for the third.
    struct Case {
        // Every third active site is usable in the first case, and the numbering closes up after
        // each pick. Of 7 sites, numbers 3 and 6 qualify; as the active count falls to 6, 5, 4 and
        // 3 there is still a number 3, but after the fifth pick only two sites are left and none
        // qualifies.
        const char* name;
        int sites, strata, stratum;
    } const cases[] = {
        {"every third active site, 7 sites", 7, 3, 0},
        {"no stratification, 5 sites", 5, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Site> sites;
        for (int i = 0; i < c.sites; ++i)
            sites.push_back({.z1 = 0.5 * i - 1.5, .x = 10.0 * i, .y = 3.0 * i});
        // Matches level 2 exactly but is masked. If it were counted as available, the second case
        // would have six sites and level 3 could fill its third slot.
        sites.push_back({.z1 = 2.5, .x = 1, .y = 1, .status = StatusMasked});
        SurveyData s = survey(sites);
        CandidateTable cand;
        Recorder rec;
        SearchOptions o;
        o.sizeOption = 1;
        o.parseStrata = c.strata;
        o.parseStratum = c.stratum;
        const SearchResult r = search(s, cand, o, rec);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "Error!  Not enough available survey sites in the selected stratum to "
                             "locate the target sites of design level #  3.  Please choose fewer "
                             "strata or a smaller design.");
        // The five candidates already taken, including the complete set of level 2, are given
        // back, so a stopped run leaves no targets behind. The masked site shows that the release
        // touches targets only.
        EXPECT_TRUE(idsWithStatus(s, StatusTarget).empty());
        EXPECT_EQ(s.SiteStatus.back(), StatusMasked);
        // Only the complete level is reported; level 3 stops with two of its three slots filled
        // and starters is not reached.
        EXPECT_EQ(rec.targetOrder, (std::vector<int>{1}));
        EXPECT_EQ(rec.starters, 0);
    }
}

// Options and surveys the search cannot work with are refused before anything changes.
// Taken, size 0 or 7 would run 18 levels, strata 0 or -2 would run unstratified and a survey
// shorter than NumSites would be read past its end.
TEST(Refusals, OptionsTheSearchCannotTakeChangeNothing) {
    // The stratum option counts from 0 but the messages count from 1, so option 3 of 3 strata
    // reads as Stratum 4 and option -1 as Stratum 0.
    struct Case {
        const char* name;
        int size, strata, stratum, decimals, sitesClaimed;
        const char* message;
    } const cases[] = {
        {"size 0", 0, 1, 0, 3, 60, "Error!  Sample size option 0 is not one of 1, 2 and 3 (6, 12 and 20 sites)."},
        {"size 7", 7, 1, 0, 3, 60, "Error!  Sample size option 7 is not one of 1, 2 and 3 (6, 12 and 20 sites)."},
        {"no strata", 1, 0, 0, 3, 60, "Error!  0 strata cannot be searched: there is at least one."},
        {"negative strata", 1, -2, 0, 3, 60, "Error!  -2 strata cannot be searched: there is at least one."},
        {"stratum past the last", 1, 3, 3, 3, 60, "Error!  Stratum 4 is not one of the 3 strata."},
        {"negative stratum", 1, 3, -1, 3, 60, "Error!  Stratum 0 is not one of the 3 strata."},
        {"decimals", 1, 1, 0, 11, 60, "Error!  The ratio cannot be shown with 11 decimals (0 to 10)."},
        {"short survey", 1, 1, 0, 3, 61, "Error!  The survey holds fewer values than its 61 sites."},
    };
    std::vector<Site> sites;
    for (int i = 0; i < 60; ++i)
        sites.push_back({.z1 = -3.0 + 0.1 * i, .x = 10.0 * (i % 8), .y = 10.0 * (i / 8)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurveyData s = survey(sites);
        // The arrays hold 60 values. A claim of 61 makes them one short, while the other cases
        // state the true number so that only the option under test is refused.
        s.NumSites = c.sitesClaimed;
        // Full copy taken after the claimed count is set, so the comparison below shows changes
        // made by the search alone.
        const SurveyData before = s;
        CandidateTable cand;
        cand.c[0][0].id = 7;
        Recorder rec;
        SearchOptions o;
        o.sizeOption = c.size;
        o.parseStrata = c.strata;
        o.parseStratum = c.stratum;
        o.ratioDecimals = c.decimals;
        const SearchResult r = search(s, cand, o, rec);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(s.SiteStatus, before.SiteStatus);
        EXPECT_EQ(cand.c[0][0].id, 7);
        EXPECT_TRUE(rec.messages.empty());
    }
}

} // namespace
