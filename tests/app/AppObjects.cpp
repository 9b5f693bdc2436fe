// The test program stands in for the window program: the same two static objects, in the same
// order.
#include "app/VerifyApp.h"
#include "res/resource.h"

CVerifyApp theApp;
CSingleInstance theSingleInstance(IDS_TITLE);
