#pragma once
// Which text labels which control. A text with a mnemonic puts the focus on the next control
// that the Tab key would reach, as in any dialog. Any other text names a control that shows no
// text of its own (an edit field, a list box) for assistive tools: the control just after the
// text in the template, else the nearest control to the text's right on the same line.
#include <memory>
#include <vector>

class QtControl;

void QtLinkLabels(const std::vector<std::unique_ptr<QtControl>>& controls);
