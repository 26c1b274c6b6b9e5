@ECHO OFF
PAUSE
ECHO after the first key
pause
ECHO after the second
