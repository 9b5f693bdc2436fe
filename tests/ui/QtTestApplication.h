#pragma once
// The widget tests' application: one QApplication for the whole test program, offscreen
// unless a display is asked for, made before the first test runs.
class QApplication;

QApplication& TestApplication();
