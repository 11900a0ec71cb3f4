; SPDX-License-Identifier: GPL-3.0-or-later
; SPDX-FileCopyrightText: 2026 The Stashbay developers
; The Stashbay installer: a per-user install, no administrator rights asked, into
; %LOCALAPPDATA%\Programs\Stashbay, with a Start menu entry, an uninstaller and an entry in
; Add or Remove Programs (under HKEY_CURRENT_USER). /S installs and uninstalls silently.
;
; Built by tools/build-windows, which defines VERSION (as the program shows it, 1.03),
; PROGRAM_VERSION (three numbers, 1.3.0 for 1.03), PROGRAM (stashbay.exe), CONSOLE (stashbay.com, the
; commands' console companion), ICON, LICENSE (the GNU GPL, with CR LF line breaks), SIDEBAR
; (the 164 by 314 picture beside the first and last pages) and OUTFILE.
;
; A Stashbay that runs in the session (it holds the mutex Local\Stashbay) is never overwritten
; nor left behind: a silent install or uninstall asks it to end as File, Exit ends it (a
; WM_CLOSE to its end window) and goes on once it has, or fails with exit status 2 and changes
; nothing; an interactive one asks the user to close it, with Retry and Cancel. The files are
; put in place whole or not at all, and the Add or Remove Programs entry names what is
; installed: it is written after the files and removed after them.

; A 64-bit installer for a 64-bit program (it also runs where no 32-bit Windows layer is,
; as in a 64-bit-only Wine).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS Win10

!define PRODUCT "Stashbay"
!define PUBLISHER "The Stashbay developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Stashbay"

Name "${PRODUCT}"
Caption "${PRODUCT} ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; A second install goes where the first one went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${PROGRAM_VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey "CompanyName" "${PRODUCT}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"
!include "WordFunc.nsh"

; What the running program holds and answers (src/platform/win/winsession.h).
!define RUNNING_MARK "Local\Stashbay"
!define END_WINDOW "StashbayEndRequests"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDEBAR}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Setup will install ${PRODUCT} ${VERSION} for you alone, in a folder \
of your own; it needs no administrator rights.$\r$\n$\r$\nClick Next to continue."
!define MUI_FINISHPAGE_RUN "$INSTDIR\stashbay.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"

!insertmacro MUI_PAGE_WELCOME
; The licence, to read: it asks nothing of a user who only runs the program.
!define MUI_PAGE_HEADER_TEXT "License"
!define MUI_PAGE_HEADER_SUBTEXT "The terms under which ${PRODUCT} may be shared and changed."
!define MUI_LICENSEPAGE_TEXT_TOP "Press Page Down to see the rest of the license."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "${PRODUCT} is free software under the GNU General Public \
License, version 3 or later. Click Next to continue."
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

; Functions for the installer and, with the prefix un., the uninstaller.
!macro StashbayFunctions un
; Adds $INSTDIR to the user's own Path (with "+") or takes it out ("-"), so that cmd and
; PowerShell find stashbay.com. A Path too long for the installer's strings is left alone.
Function ${un}UserPath
    Exch $4
    ReadRegStr $5 HKCU "Environment" "Path"
    StrLen $6 "$5$INSTDIR"
    ${If} $6 > 1000
        DetailPrint "Your Path is too long to change: $INSTDIR is not added to it."
    ${Else}
        ${${un}WordAdd} "$5" ";" "$4$INSTDIR" $6
        ${If} $6 != $5
            ${If} $6 == ""
                DeleteRegValue HKCU "Environment" "Path"
            ${Else}
                WriteRegExpandStr HKCU "Environment" "Path" "$6"
            ${EndIf}
            SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=2000
        ${EndIf}
    ${EndIf}
    Pop $4
FunctionEnd

; $0: 1 when a Stashbay runs in this session (its mark exists, ours or not), else 0.
Function ${un}StashbayRunning
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MARK}") p.r1 ?e'
    Pop $2
    ${If} $1 P<> 0
        System::Call 'kernel32::CloseHandle(p r1)'
        StrCpy $0 1
    ${ElseIf} $2 = 5 ; ERROR_ACCESS_DENIED: it exists
        StrCpy $0 1
    ${Else}
        StrCpy $0 0
    ${EndIf}
FunctionEnd

; Returns once no Stashbay runs in this session. Silent: asks it to end as File, Exit ends it
; and waits up to 10 s for it; one that does not end fails the run with status 2, before
; anything has changed. Interactive: asks the user to close it, until it is closed or the user
; cancels (status 1).
Function ${un}CloseStashbay
    Call ${un}StashbayRunning
    ${IfNot} ${Silent}
        ${DoWhile} $0 = 1
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Stashbay is running. Close it \
                (File, Exit; its slots are lost), then click Retry.$\r$\n$\r$\nCancel leaves \
                Stashbay as it is." IDRETRY retry
            SetErrorLevel 1
            Quit
            retry:
            Sleep 500
            Call ${un}StashbayRunning
        ${Loop}
        Return
    ${EndIf}
    ${If} $0 = 1
        System::Call 'user32::FindWindowExW(p -3, p 0, w "${END_WINDOW}", p 0) p.r1'
        ${If} $1 P<> 0
            System::Call 'user32::SendMessageTimeoutW(p r1, i ${WM_CLOSE}, p 0, p 0, i 2, i 5000, *p .r2)'
        ${EndIf}
        StrCpy $3 0
        ${DoWhile} $0 = 1
            ${If} $3 >= 50
                SetErrorLevel 2
                Quit
            ${EndIf}
            Sleep 200
            IntOp $3 $3 + 1
            Call ${un}StashbayRunning
        ${Loop}
    ${EndIf}
FunctionEnd
!macroend
!insertmacro StashbayFunctions ""
!insertmacro StashbayFunctions "un."

; Puts $INSTDIR\<file>.new in the place of <file>: the old one, if any, becomes <file>.old.
; Sets the error flag, with everything as it was, when it cannot.
!macro Replace file
    ClearErrors
    ${If} ${FileExists} "$INSTDIR\${file}"
        Delete "$INSTDIR\${file}.old"
        Rename "$INSTDIR\${file}" "$INSTDIR\${file}.old"
    ${EndIf}
    ${IfNot} ${Errors}
        Rename "$INSTDIR\${file}.new" "$INSTDIR\${file}"
        ${If} ${Errors}
            Rename "$INSTDIR\${file}.old" "$INSTDIR\${file}"
            SetErrors
        ${EndIf}
    ${EndIf}
!macroend

; Gives the old <file> back after a failure once <file> has been replaced.
!macro Restore file
    ${If} ${FileExists} "$INSTDIR\${file}.old"
        Delete "$INSTDIR\${file}"
        Rename "$INSTDIR\${file}.old" "$INSTDIR\${file}"
    ${EndIf}
!macroend

; Fails the run with status 2: nothing has changed.
!macro Fail message
    DetailPrint "${message}"
    IfSilent +2
    MessageBox MB_OK|MB_ICONSTOP "${message}$\r$\n$\r$\nNothing was changed."
    SetErrorLevel 2
    Quit
!macroend

Section "Stashbay" SecProgram
    SectionIn RO
    Call CloseStashbay
    SetOutPath "$INSTDIR"
    ; The new programs are written beside the old ones first, then take their places.
    SetOverwrite try
    ClearErrors
    File "/oname=stashbay.exe.new" "${PROGRAM}"
    File "/oname=stashbay.com.new" "${CONSOLE}"
    ${If} ${Errors}
        Delete "$INSTDIR\stashbay.exe.new"
        Delete "$INSTDIR\stashbay.com.new"
        !insertmacro Fail "Stashbay's files could not be written into $INSTDIR."
    ${EndIf}
    !insertmacro Replace stashbay.exe
    ${IfNot} ${Errors}
        !insertmacro Replace stashbay.com
        ${If} ${Errors}
            !insertmacro Restore stashbay.exe
            SetErrors
        ${EndIf}
    ${EndIf}
    ${If} ${Errors}
        Delete "$INSTDIR\stashbay.exe.new"
        Delete "$INSTDIR\stashbay.com.new"
        !insertmacro Fail "Stashbay's files in $INSTDIR are in use: close every Stashbay \
            command and window, and try again."
    ${EndIf}
    ; A command that was still ending may hold one a little longer: the next run removes it.
    Delete "$INSTDIR\stashbay.exe.old"
    Delete "$INSTDIR\stashbay.com.old"
    SetOverwrite on
    File "/oname=LICENSE.txt" "${LICENSE}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\stashbay.exe" "" \
        "$INSTDIR\stashbay.exe" 0 SW_SHOWNORMAL "" \
        "Keeps up to fifteen pieces of clipboard text"

    Push "+"
    Call UserPath

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\stashbay.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KB, as Add or Remove Programs shows it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
    Call un.CloseStashbay
    ; The program goes first: one that cannot go keeps its entry and everything else.
    ClearErrors
    Delete "$INSTDIR\stashbay.exe"
    ${If} ${Errors}
        !insertmacro Fail "$INSTDIR\stashbay.exe is in use: close Stashbay and try again."
    ${EndIf}
    Delete "$INSTDIR\stashbay.com"
    Delete "$INSTDIR\stashbay.exe.old"
    Delete "$INSTDIR\stashbay.com.old"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Push "-"
    Call un.UserPath
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
