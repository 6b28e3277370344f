# The main editor: constant tables, CGui and the VST3 view. Paths are relative to gui/.
target_sources(bf_gui PRIVATE
  editor/ControlTable.cpp
  editor/Gui.cpp
  editor/GuiExport.cpp
  editor/GuiFactory.cpp
  editor/GuiGrooves.cpp
  editor/GuiIdle.cpp
  editor/GuiKits.cpp
  editor/GuiKitImport.cpp
  editor/GuiLanguage.cpp
  editor/GuiMapping.cpp
  editor/GuiPages.cpp
  editor/GuiDialogs.cpp
  editor/GuiValues.cpp
  editor/HelpLinks.cpp
  editor/ImageTable.cpp
  editor/Language.cpp
  editor/StyleTables.cpp
  editor/Texts.cpp
  editor/Vst3Editor.cpp)
# The kit import runs in the editor: the module links the kit library (see kitimport/), on
# systems that build it.
if(TARGET bf_kitimport)
  target_link_libraries(bf_gui PUBLIC bf_kitimport)
  target_compile_definitions(bf_gui PRIVATE BF_HAVE_KIT_IMPORT)
endif()
include(${CMAKE_CURRENT_SOURCE_DIR}/editor/help/Help.cmake)
