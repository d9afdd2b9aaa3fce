@echo off
rem play.cmd: starts the childhood game in this console on code page 936 (GBK),
rem the code page its texts are written in. Afterwards it puts the console's
rem code page back and waits for a key, so that a window opened by a
rem double-click stays open until the last text has been read. Exits with
rem the game's status.
setlocal

rem chcp writes one line with the number after a colon, in every language
rem (Chinese too): "Active code page: 437", "Aktive Codepage: 850.",
rem "Page de codes active : 850". Keep what follows the colon, without its
rem blanks and full stop. (This file stays ASCII: cmd reads it in whatever
rem code page the console has.)
set "codepage="
for /f "tokens=2 delims=:" %%c in ('chcp') do set "codepage=%%c"
if defined codepage set "codepage=%codepage: =%"
if defined codepage set "codepage=%codepage:.=%"

chcp 936 >nul
"%~dp0childhood.exe"
set "status=%errorlevel%"
if defined codepage if not "%codepage%"=="0" chcp %codepage% >nul

echo.
pause
exit /b %status%
