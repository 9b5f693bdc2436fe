#pragma once
// What assistive tools see of the layer's windows where Qt's own accessibility interfaces fall
// short: a dialog window is a dialog named by its title, with the controls it shows (a control
// the program keeps hidden is no part of it); an announcement is a notification.
void QtInstallAccessibleInterfaces();
