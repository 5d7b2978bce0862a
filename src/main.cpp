/*
 * Hands control to host::app_main; should that return, the exit status is 0.
 */
#include "host/app_main.h"

int main() {
  host::app_main();
}
