@ECHO OFF
ECHO Setting up in %DEST% with %1
COPY A:\README.TXT %DEST%
FOR %%F IN (%DEST%\*.TXT) DO ECHO installed %%F>> %DEST%\SETUP.LOG
