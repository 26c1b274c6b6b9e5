@ECHO OFF
SET Dest=C:\QUILL
ECHO %DEST% %dest%
set dest=
ECHO [%DEST%]
