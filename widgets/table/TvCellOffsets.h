#pragma once
// Where each cell of a list starts along the list's direction, for lists
// of any length: every cell has the estimated length unless its own was
// recorded, and the recorded ones are kept as differences from the
// estimate in a Fenwick tree. Offsets, the index at an offset and the
// total length take O(log n); recording a length takes O(log n); changing
// the estimate, inserting and removing take O(n).

#include <cstddef>
#include <vector>

namespace tavrin {

class TvCellOffsets {
public:
    // `count` cells, none recorded, each `estimate` long.
    void reset(int count, double estimate);
    // Every cell recorded with the given length (negative ones as 0).
    void assign(const std::vector<double>& lengths);
    // Unrecorded cells take the new estimate.
    void setEstimate(double estimate);
    double getEstimate() const { return m_fEstimate; }
    int count() const { return static_cast<int>(m_vLength.size()); }

    // Ignored outside 0 .. count - 1 and for negative lengths.
    void setLength(int index, double length);
    bool isRecorded(int index) const;
    // The recorded length or the estimate; 0 outside the list.
    double lengthAt(int index) const;
    // Sum of the lengths of cells 0 .. index - 1 (index clamped to 0 .. count).
    double offsetOf(int index) const;
    double total() const { return offsetOf(count()); }
    // The first index whose end lies beyond `offset`, count - 1 when none
    // does, -1 for an empty list.
    int indexAt(double offset) const;

    // A new unrecorded cell at `index` (0 .. count), later ones move up.
    void insert(int index);
    // Cell `index` goes, later ones move down.
    void remove(int index);

private:
    static constexpr double kUnrecorded = -1;
    void rebuild();
    void addDelta(int index, double delta);

    double m_fEstimate = 0;
    std::vector<double> m_vLength;  // kUnrecorded for the estimate
    std::vector<double> m_vTree;    // 1-based Fenwick tree of (length - estimate)
};

}  // namespace tavrin
