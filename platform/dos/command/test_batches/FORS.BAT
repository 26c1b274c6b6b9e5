@ECHO OFF
FOR %%F IN (C:\*.TXT x,y) DO ECHO item %%f
for %%f in (*.NONE) do echo never
FOR %%F IN (C:\*.TXT) DO COPY %%F C:\SUB
FOR %%A IN (1 2) DO FOR %%B IN (3) DO ECHO never
