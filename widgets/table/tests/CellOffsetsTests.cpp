// The prefix-sum offsets against a plain walk over the same lengths.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "widgets/table/TvCellOffsets.h"

using tavrin::TvCellOffsets;

namespace {

// The walk the offsets replace: lengths from the start, and the first
// index whose running total exceeds the offset (count - 1 when none).
struct Walk {
    std::vector<double> lengths;
    double offsetOf(int index) const {
        double sum = 0;
        for (int i = 0; i < index; ++i) sum += lengths[static_cast<size_t>(i)];
        return sum;
    }
    int indexAt(double offset) const {
        double sum = 0;
        for (size_t i = 0; i < lengths.size(); ++i) {
            sum += lengths[i];
            if (sum > offset) return static_cast<int>(i);
        }
        return static_cast<int>(lengths.size()) - 1;
    }
};

void expectSame(const TvCellOffsets& offsets, const Walk& walk, std::mt19937& random) {
    const int n = static_cast<int>(walk.lengths.size());
    ASSERT_EQ(offsets.count(), n);
    for (int i = 0; i <= n; ++i) ASSERT_NEAR(offsets.offsetOf(i), walk.offsetOf(i), 1e-6) << i;
    const double total = walk.offsetOf(n);
    std::uniform_real_distribution<double> anywhere(-10, total + 10);
    for (int k = 0; k < 200; ++k) {
        const double at = anywhere(random);
        ASSERT_EQ(offsets.indexAt(at), walk.indexAt(at)) << at;
    }
    // Exactly on the boundaries, where "exceeds" matters.
    for (int i = 0; i <= n; ++i) ASSERT_EQ(offsets.indexAt(walk.offsetOf(i)), walk.indexAt(walk.offsetOf(i))) << i;
}

TEST(CellOffsets, MatchTheWalkOnRandomLengthsThroughEveryChange) {
    std::mt19937 random(15);
    std::uniform_int_distribution<int> length(0, 120);  // zero-length cells too
    for (int n : {1, 2, 7, 64, 333}) {
        TvCellOffsets offsets;
        Walk walk;
        const double estimate = 44;
        offsets.reset(n, estimate);
        walk.lengths.assign(static_cast<size_t>(n), estimate);
        expectSame(offsets, walk, random);
        // Record some, in any order.
        for (int k = 0; k < n / 2 + 1; ++k) {
            const int i = std::uniform_int_distribution<int>(0, n - 1)(random);
            const double l = length(random);
            offsets.setLength(i, l);
            walk.lengths[static_cast<size_t>(i)] = l;
        }
        expectSame(offsets, walk, random);
        // A new estimate moves only the unrecorded cells.
        std::vector<bool> recorded(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) recorded[static_cast<size_t>(i)] = offsets.isRecorded(i);
        offsets.setEstimate(13);
        for (int i = 0; i < n; ++i)
            if (!recorded[static_cast<size_t>(i)]) walk.lengths[static_cast<size_t>(i)] = 13;
        expectSame(offsets, walk, random);
        // Insert and remove shift what follows.
        offsets.insert(n / 2);
        walk.lengths.insert(walk.lengths.begin() + n / 2, 13);
        offsets.remove(0);
        walk.lengths.erase(walk.lengths.begin());
        expectSame(offsets, walk, random);
    }
}

TEST(CellOffsets, EmptyAndOutOfRange) {
    TvCellOffsets offsets;
    offsets.reset(0, 10);
    EXPECT_EQ(offsets.indexAt(5), -1);
    EXPECT_EQ(offsets.total(), 0);
    offsets.reset(3, 10);
    offsets.setLength(7, 100);  // ignored
    offsets.setLength(1, -5);   // ignored
    EXPECT_EQ(offsets.total(), 30);
    EXPECT_EQ(offsets.indexAt(1e9), 2);
    EXPECT_EQ(offsets.indexAt(-1), 0);
    EXPECT_EQ(offsets.offsetOf(99), 30);
    EXPECT_EQ(offsets.lengthAt(-1), 0);
}

}  // namespace
