; The installer of 墨枫哨兵 for Windows (x86-64). makensis -DEXE=<sentinel.exe> -DOUTFILE=<setup.exe>
;
; It puts sentinel.exe into a folder of its own under Program Files, which only administrators
; may write (so the account it guards can neither edit KeyList.dat beside it nor replace the
; program), adds the Start-menu entry "墨枫哨兵" and an uninstaller registered in the system's
; list of programs. The uninstaller removes what the installer put there, the keyword list
; the program kept in its folder, and the run-at-logon value; the per-user settings (the
; password and its hint) stay. /S installs or uninstalls silently.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define TITLE "墨枫哨兵"
!define VERSION "1.00"
!define PROGRAM "sentinel.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\sentinel"
!define RUN_KEY "SOFTWARE\Microsoft\Windows\CurrentVersion\Run"
; The program's base name names its run-at-logon value.
!define RUN_VALUE "sentinel"

Name "${TITLE} ${VERSION}"
Caption "${TITLE} ${VERSION} 安装"
UninstallCaption "${TITLE} ${VERSION} 卸载"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${TITLE}"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
BrandingText "${TITLE} ${VERSION}"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\SimpChinese.nlf"

VIProductVersion "1.0.0.0"
VIFileVersion "1.0.0.0"
VIAddVersionKey /LANG=2052 "ProductName" "${TITLE}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileDescription" "${TITLE} ${VERSION} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"

; No folder page: a folder elsewhere (below C:\, say) could be one the guarded account may write.
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

; A running guard keeps its program open; it saved its list when it was last hidden.
!macro EndRunningGuard
    nsExec::Exec 'taskkill /F /IM ${PROGRAM}'
    Pop $0
!macroend

Section "${TITLE}"
    !insertmacro EndRunningGuard
    SetOutPath "$INSTDIR"
    File "/oname=${PROGRAM}" "${EXE}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    ; Administrators and the system may change the folder, everyone else only read and run it,
    ; whatever the folder inherited.
    nsExec::Exec 'icacls "$INSTDIR" /inheritance:r /grant:r *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX'
    Pop $0

    CreateShortcut "$SMPROGRAMS\${TITLE}.lnk" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    !insertmacro EndRunningGuard
    Delete "$INSTDIR\${PROGRAM}"
    Delete "$INSTDIR\KeyList.dat"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${TITLE}.lnk"
    DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
