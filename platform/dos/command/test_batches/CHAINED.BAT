@ECHO chained %1
