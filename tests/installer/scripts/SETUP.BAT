@ECHO OFF
ECHO Setting up in %DEST% with %1
COPY A:\README.TXT %DEST%
ECHO never shown either > %DEST%\NUL
FOR %%F IN (%DEST%\*.TXT) DO ECHO installed %%F>> %DEST%\SETUP.LOG
