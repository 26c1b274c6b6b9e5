@ECHO OFF
CALL A:\CALLED first
ECHO back, X=%X%
A:\CHAINED second
ECHO never: the chained file took the place of this one
