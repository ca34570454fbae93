package com.tavrin.corvel;

/** Desktop stand-in of the shell's input box. */
public final class TvInputBox {
    public TvInputBox() {
        StandIn.record("TvInputBox.new");
    }

    public void setTitle(String title) { StandIn.record("TvInputBox.setTitle", title); }
    public void setMessage(String message) { StandIn.record("TvInputBox.setMessage", message); }
    public void setText(String text) { StandIn.record("TvInputBox.setText", text); }
    public void setPlaceHolder(String placeholder) { StandIn.record("TvInputBox.setPlaceHolder", placeholder); }
    public void setStyle(int style) { StandIn.record("TvInputBox.setStyle", style); }
    public void setKeyboardType(int type) { StandIn.record("TvInputBox.setKeyboardType", type); }
    public void setTextAlignment(int alignment) { StandIn.record("TvInputBox.setTextAlignment", alignment); }
    public void setFontSize(int size) { StandIn.record("TvInputBox.setFontSize", size); }
    public void addButton(String title, int tag) { StandIn.record("TvInputBox.addButton", title, tag); }
    public void show() { StandIn.record("TvInputBox.show"); }
}
