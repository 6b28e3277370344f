# Control widgets of the widget library: knobs, sliders, buttons, the kit's click map, panes,
# containers and scroll views. Paths are relative to gui/.
target_sources(bf_gui PRIVATE
  widgets/DropContainer.cpp
  widgets/ExactClicker.cpp
  widgets/KitHitMap.cpp
  widgets/Led.cpp
  widgets/OrvKnobs.cpp
  widgets/OrvListControl.cpp
  widgets/OrvSliders.cpp
  widgets/Pane.cpp
  widgets/ScrollView1.cpp
  widgets/ViewContainer1.cpp)
