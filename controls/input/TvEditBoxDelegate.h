#pragma once
// A native observer of an edit box's editing.

#include <string>

namespace tavrin {

class TvEditBox;

class TvEditBoxDelegate {
public:
    virtual ~TvEditBoxDelegate() = default;
    virtual void editingDidBegin(TvEditBox* box) {}
    virtual void editingDidEnd(TvEditBox* box) {}
    virtual void textChanged(TvEditBox* box, const std::string& text) {}
    virtual void returnPressed(TvEditBox* box) {}
};

}  // namespace tavrin
