@ECHO OFF
ECHO into the file > C:\F.TXT
ECHO onto the screen
ECHO Y| DEL C:\SUB\*.*
NOSUCH
ECHO after a bad command
A:\UPPER < C:\F.TXT
