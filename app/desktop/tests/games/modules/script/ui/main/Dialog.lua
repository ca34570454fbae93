local Dialog = {}
function Dialog.title() return "hello from ui.main.Dialog" end
return Dialog
