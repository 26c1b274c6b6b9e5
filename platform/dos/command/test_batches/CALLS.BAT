@ECHO OFF
CALL A:\CALLED first
ECHO back, X=%X%
FOR %%N IN (1 2) DO CALL A:\JUMPS %%N
A:\CHAINED second
ECHO never: the chained file took the place of this one
