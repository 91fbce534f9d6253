/*
 * Holds the program's single settings record, zero and empty until start-up fills it.
 */
#include "shell/ini_values.h"

cIniValues IniValues;
