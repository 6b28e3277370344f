# Text widgets of the widget library: bitmap fonts, labels, the info display and lists.
target_sources(bf_gui PRIVATE
  widgets/BmpFont.cpp
  widgets/DropdownLst.cpp
  widgets/KitPicker.cpp
  widgets/Label.cpp
  widgets/Lst.cpp
  widgets/NameTip.cpp
  widgets/ParamViewer.cpp
  widgets/PopupMenu.cpp
  widgets/TextResource.cpp)
