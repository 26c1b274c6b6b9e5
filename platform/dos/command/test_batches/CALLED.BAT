ECHO called %1
SET X=set by the called file
