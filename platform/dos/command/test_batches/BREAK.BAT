@ECHO OFF
ECHO started
PAUSE
ECHO went on
A:\SLEEPER
ECHO never: the batch job was terminated
