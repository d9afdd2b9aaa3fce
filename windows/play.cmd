@echo off
rem play.cmd: starts the childhood game in this console on code page 936 (GBK),
rem the code page its texts are written in. Afterwards it puts the console's
rem code page back and waits for a key, so that a window opened by a
rem double-click stays open until the last text has been read. Exits with
rem the game's status.
setlocal

rem chcp ends its one line with the number, in any language: "... 437" or
rem "... 850." Keep the last word without its full stop.
set "codepage="
for /f "tokens=*" %%l in ('chcp') do for %%w in (%%l) do set "codepage=%%w"
if defined codepage set "codepage=%codepage:.=%"

chcp 936 >nul
"%~dp0childhood.exe"
set "status=%errorlevel%"
if defined codepage if not "%codepage%"=="0" chcp %codepage% >nul

echo.
pause
exit /b %status%
