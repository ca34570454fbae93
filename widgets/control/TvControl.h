#pragma once
// The state every control carries: enabled, selected, highlighted, and a
// state number (1 normal, 4 disabled). Each change asks the control to lay
// itself out again.

namespace tavrin {

class TvControl {
public:
    static constexpr int kStateNormal = 1;
    static constexpr int kStateDisabled = 4;

    virtual ~TvControl() = default;
    virtual int getState() const { return m_nState; }
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return m_bEnabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return m_bSelected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return m_bHighlighted; }
    virtual void needsLayout() {}
    // State 1, enabled, neither selected nor highlighted.
    virtual bool init();

protected:
    TvControl() = default;

    int m_nState = kStateNormal;
    bool m_bEnabled = false;
    bool m_bSelected = false;
    bool m_bHighlighted = false;
};

}  // namespace tavrin
