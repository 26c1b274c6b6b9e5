@ECHO jumped %1
@GOTO END
@ECHO never: jumped over
:END
