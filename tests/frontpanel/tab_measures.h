// Counts the tab measurements of a tab bar, so that a test sees how often the
// bar was laid out without timing anything: each layout measures every tab.
#pragma once

#include <QProxyStyle>

class TTabMeasures final : public QProxyStyle {
public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    measured += type == CT_TabBarTab;
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }
  mutable int measured = 0;
};
