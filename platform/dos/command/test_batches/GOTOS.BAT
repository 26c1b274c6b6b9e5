@ECHO OFF
GOTO %1
:ONE
ECHO one
goto end
:TWOLONGLABEL the rest is no part of it
ECHO two
  :End
ECHO end
