@ECHO exiting
A:\FAIL3
@EXIT
@ECHO never
