@ECHO OFF
ECHO [%0] [%1] [%2] [%3] [%9]
SHIFT
ECHO [%0] [%9]
ECHO 100%% [%UNSET%] 50%
