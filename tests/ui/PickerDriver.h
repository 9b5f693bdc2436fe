#pragma once
// A person working the real Qt folder chooser through its widgets while it runs modally, and
// the settings folder of the test program.
#include "platform/window/Backend.h"

#include <QByteArray>
#include <QModelIndex>
#include <QString>

#include <functional>
#include <string>

class QDialog;
class QLabel;
class QTreeView;

// The chooser while it is open.
struct OpenPicker
{
    QDialog* dialog = nullptr;
    QTreeView* tree = nullptr;
    QLabel* prompt = nullptr;
    QLabel* status = nullptr;

    QByteArray CurrentPath() const;  // null on the virtual "Computer" item
    bool OnComputerItem() const;
    QString Status() const;
    void Key(int key);
    // Opens the folders on the way from "/" to `path` and clicks it.
    void Click(const std::string& path);
    void ClickOk();
    void ClickCancel();
};

// Runs `person` on the chooser as soon as it is up. Whatever `person` leaves open is cancelled
// afterwards, so a failed check cannot leave the test waiting on a modal dialog.
void WhenPickerOpens(std::function<void(OpenPicker&)> person);

// The status line's form of a path, counted in characters: the first 35 and "...".
QString ShortForm(const std::string& path);

// The settings file of `application` under this test program's own configuration folder.
std::string SettingsFile(const std::string& application);
