; The Windows installer of Boomforge: the VST3 bundle Boomforge64.vst3 (with the content file
; beside the module) in the VST3 folder, "Common Files\VST3" unless another folder is chosen,
; an uninstaller in "Program Files\Boomforge" and its Add/Remove Programs entry. Nothing else:
; no shortcuts, no Start-menu folder, no file associations.
;
; Built by make-packages beside this file:
;   makensis -DBF_VERSION=2.1.5.1 -DBF_VIVERSION=2.1.5.1 -DBF_STAGE=<folder holding the bundle>
;            -DBF_OUTFILE=<setup.exe> [-DBF_TARGET=x86-unicode] Boomforge.nsi
;
; The plug-in is 64-bit only. The default stub is the 64-bit one; with the 32-bit stub
; (BF_TARGET=x86-unicode) the same script still writes to the 64-bit folders and registry
; view, and refuses to run on a 32-bit Windows.

Unicode true
!ifndef BF_TARGET
  !define BF_TARGET amd64-unicode
!endif
Target ${BF_TARGET}

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh

!define BF_BUNDLE "Boomforge64.vst3"
!define BF_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Boomforge"
!define BF_UNINSTALL_DIR "$PROGRAMFILES64\Boomforge"
!define BF_UNINSTALLER "Uninstall Boomforge.exe"

Name "Boomforge ${BF_VERSION}"
OutFile "${BF_OUTFILE}"
RequestExecutionLevel admin
ManifestDPIAware true
SetCompressor /SOLID lzma
BrandingText "Boomforge ${BF_VERSION}"
ShowInstDetails show
ShowUninstDetails show
; A file that cannot be written ends the installation; it is never skipped.
AllowSkipFiles off
SetOverwrite on

VIProductVersion "${BF_VIVERSION}"
VIFileVersion "${BF_VIVERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "Boomforge"
VIAddVersionKey /LANG=1033 "CompanyName" "Boomforge"
VIAddVersionKey /LANG=1033 "FileDescription" "Boomforge ${BF_VERSION} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${BF_VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${BF_VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ABORTWARNING
!define MUI_DIRECTORYPAGE_TEXT_TOP "Boomforge64.vst3 goes into the VST3 folder that hosts search. Keep the usual folder unless your host looks in another one."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "VST3 folder"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Removes a bundle of ours: only a folder whose name is the bundle's, so that a damaged
; registry value can never name anything else. The folder is first renamed, which fails
; while a program has a file in it open (a host with the module loaded): then nothing is
; removed and the installation ends, the bundle whole. The VST3 folder goes too when nothing
; else is in it (an install moved to another folder leaves none behind).
!macro BF_REMOVE_BUNDLE UN
Function ${UN}RemoveBundle
  Exch $0
  Push $1
  StrCpy $1 $0 "" -17
  ${If} $1 == "\${BF_BUNDLE}"
  ${AndIf} ${FileExists} "$0\*.*"
    DetailPrint "Removing $0"
    RMDir /r "$0.old" ; left by an earlier attempt
    ClearErrors
    Rename "$0" "$0.old"
    ${If} ${Errors}
      MessageBox MB_ICONSTOP|MB_OK "$0 is in use. Close every program that uses Boomforge, then try again." /SD IDOK
      SetErrorLevel 2
      Abort
    ${EndIf}
    RMDir /r /REBOOTOK "$0.old"
    StrCpy $1 $0 -17
    RMDir $1
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro BF_REMOVE_BUNDLE ""
!insertmacro BF_REMOVE_BUNDLE "un."

!macro BF_CHECK_SYSTEM
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP|MB_OK "Boomforge needs a 64-bit Windows." /SD IDOK
    SetErrorLevel 1
    Quit
  ${EndIf}
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_ICONSTOP|MB_OK "Administrator rights are needed." /SD IDOK
    SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
  SetRegView 64
!macroend

Function .onInit
  !insertmacro BF_CHECK_SYSTEM
  ; Without /D=, the folder of the registered install, else Common Files\VST3.
  ${If} $INSTDIR == ""
    ReadRegStr $0 HKLM "${BF_UNINSTALL_KEY}" "InstallLocation"
    StrCpy $1 $0 "" -17
    ${If} $1 == "\${BF_BUNDLE}"
      StrCpy $INSTDIR $0 -17
    ${Else}
      StrCpy $INSTDIR "$COMMONFILES64\VST3"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Boomforge"
  SectionIn RO
  ; File system redirection is per thread, and sections run on a thread of their own.
  ${DisableX64FSRedirection}
  SetRegView 64

  ; An older install, registered in this or another folder, and a bundle copied into this
  ; folder by hand go first, so that no file of an earlier version stays behind.
  ReadRegStr $0 HKLM "${BF_UNINSTALL_KEY}" "InstallLocation"
  Push $0
  Call RemoveBundle
  Push "$INSTDIR\${BF_BUNDLE}"
  Call RemoveBundle

  SetOutPath "$INSTDIR"
  File /r "${BF_STAGE}/${BF_BUNDLE}"

  SetOutPath "${BF_UNINSTALL_DIR}"
  WriteUninstaller "${BF_UNINSTALL_DIR}\${BF_UNINSTALLER}"

  ${GetSize} "$INSTDIR\${BF_BUNDLE}" "/S=0K" $0 $1 $2
  WriteRegStr HKLM "${BF_UNINSTALL_KEY}" "DisplayName" "Boomforge"
  WriteRegStr HKLM "${BF_UNINSTALL_KEY}" "DisplayVersion" "${BF_VERSION}"
  WriteRegStr HKLM "${BF_UNINSTALL_KEY}" "Publisher" "Boomforge"
  WriteRegStr HKLM "${BF_UNINSTALL_KEY}" "UninstallString" '"${BF_UNINSTALL_DIR}\${BF_UNINSTALLER}"'
  WriteRegStr HKLM "${BF_UNINSTALL_KEY}" "QuietUninstallString" '"${BF_UNINSTALL_DIR}\${BF_UNINSTALLER}" /S'
  WriteRegStr HKLM "${BF_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR\${BF_BUNDLE}"
  WriteRegDWORD HKLM "${BF_UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${BF_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${BF_UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  !insertmacro BF_CHECK_SYSTEM
FunctionEnd

Section "Uninstall"
  ${DisableX64FSRedirection}
  SetRegView 64
  ReadRegStr $0 HKLM "${BF_UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == ""
    StrCpy $0 "$COMMONFILES64\VST3\${BF_BUNDLE}"
  ${EndIf}
  Push $0
  Call un.RemoveBundle
  DeleteRegKey HKLM "${BF_UNINSTALL_KEY}"
  ; $INSTDIR is the uninstaller's own folder.
  Delete "$INSTDIR\${BF_UNINSTALLER}"
  RMDir "$INSTDIR"
SectionEnd
