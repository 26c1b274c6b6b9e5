@ECHO OFF
IF "%1"=="" ECHO no parameter
IF NOT "%1" == "" ECHO parameter %1
if exist c:\*.txt echo a text file
IF NOT EXIST C:\NONE.TXT ECHO no NONE.TXT
IF EXIST C:\SUB ECHO never: a folder is no file
IF EXIST C:\SUB\NUL ECHO but its NUL is there
IF ERRORLEVEL 1 ECHO never: no program has failed
A:\FAIL3
IF ERRORLEVEL 3 ECHO level 3
IF ERRORLEVEL 4 ECHO never: 3 is below 4
IF NOT ERRORLEVEL 4 ECHO below 4
IF %1==x ECHO never: the comparison has case
IF x==
