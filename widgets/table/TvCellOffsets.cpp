/*
 * Turns cell lengths into start offsets and back. A prefix is the estimate times the number of
 * cells plus a Fenwick sum of the recorded differences, so unrecorded cells add nothing to the
 * tree. Recording a length touches a few tree nodes, while a change of the estimate or of the cell
 * positions goes through rebuild.
 */
#include "widgets/table/TvCellOffsets.h"

namespace tavrin {

void TvCellOffsets::reset(int count, double estimate) {
    m_fEstimate = estimate;
    m_vLength.assign(count > 0 ? static_cast<size_t>(count) : 0, kUnrecorded);
    m_vTree.assign(m_vLength.size() + 1, 0.0);
}

void TvCellOffsets::assign(const std::vector<double>& lengths) {
    // With an estimate of 0 the tree holds the lengths themselves.
    m_fEstimate = 0;
    m_vLength = lengths;
    // Clamped because -1 would otherwise read as kUnrecorded.
    for (double& length : m_vLength)
        if (length < 0) length = 0;
    rebuild();
}

void TvCellOffsets::setEstimate(double estimate) {
    if (estimate == m_fEstimate) return;
    m_fEstimate = estimate;
    rebuild();
}

void TvCellOffsets::rebuild() {
    const size_t n = m_vLength.size();
    m_vTree.assign(n + 1, 0.0);
    for (size_t i = 1; i <= n; ++i) {
        const double length = m_vLength[i - 1];
        m_vTree[i] += length == kUnrecorded ? 0.0 : length - m_fEstimate;
        // The lowest set bit is added: 6 has lowest bit 2, so its parent is 8. Children have lower
        // indices, so a node is complete when it is passed on.
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n) m_vTree[parent] += m_vTree[i];
    }
}

void TvCellOffsets::addDelta(int index, double delta) {
    const size_t n = m_vLength.size();
    for (size_t i = static_cast<size_t>(index) + 1; i <= n; i += i & (~i + 1)) m_vTree[i] += delta;
}

void TvCellOffsets::setLength(int index, double length) {
    if (index < 0 || index >= count() || length < 0) return;
    double& slot = m_vLength[static_cast<size_t>(index)];
    // The tree counts an unrecorded cell as the estimate, so the first recording adds its
    // difference from that.
    const double before = slot == kUnrecorded ? m_fEstimate : slot;
    slot = length;
    if (length != before) addDelta(index, length - before);
}

bool TvCellOffsets::isRecorded(int index) const {
    return index >= 0 && index < count() && m_vLength[static_cast<size_t>(index)] != kUnrecorded;
}

double TvCellOffsets::lengthAt(int index) const {
    if (index < 0 || index >= count()) return 0;
    const double length = m_vLength[static_cast<size_t>(index)];
    return length == kUnrecorded ? m_fEstimate : length;
}

double TvCellOffsets::offsetOf(int index) const {
    if (index <= 0) return 0;
    if (index > count()) index = count();
    // With an estimate of 50 and cell 1 recorded as 80, offsetOf(3) is 150 + 30 = 180.
    double sum = m_fEstimate * index;
    for (size_t i = static_cast<size_t>(index); i > 0; i -= i & (~i + 1)) sum += m_vTree[i];
    return sum;
}

int TvCellOffsets::indexAt(double offset) const {
    const size_t n = m_vLength.size();
    if (n == 0) return -1;
    // Binary lifting: the largest k whose prefix (cells 0 .. k - 1) still
    // ends at or before the offset; cell k is the first to pass it.
    size_t step = 1;
    while (step * 2 <= n) step *= 2;
    size_t k = 0;
    double deltas = 0;
    for (; step > 0; step /= 2) {
        const size_t next = k + step;
        if (next > n) continue;
        const double prefix = deltas + m_vTree[next] + m_fEstimate * static_cast<double>(next);
        // An offset on a boundary belongs to the later cell: with three cells of 50, offset 100
        // accepts the prefix of 2, rejects 150 and gives index 2.
        if (prefix <= offset) {
            k = next;
            deltas += m_vTree[next];
        }
    }
    return k >= n ? static_cast<int>(n) - 1 : static_cast<int>(k);
}

void TvCellOffsets::insert(int index) {
    if (index < 0 || index > count()) return;
    m_vLength.insert(m_vLength.begin() + index, kUnrecorded);
    rebuild();
}

void TvCellOffsets::remove(int index) {
    if (index < 0 || index >= count()) return;
    m_vLength.erase(m_vLength.begin() + index);
    rebuild();
}

}  // namespace tavrin
