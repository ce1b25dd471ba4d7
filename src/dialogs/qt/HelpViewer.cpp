#include "dialogs/qt/HelpViewer.h"

#include <QTextBrowser>
#include <QUrl>

// The help page is compiled into a static library: its resources must be
// registered by name before first use.
static void InitHelpResource() { Q_INIT_RESOURCE(glenvor_help); }

namespace glenvor::qt {

QTextBrowser* ShowHelpTopic(QWidget* owner, std::int32_t topic) {
  static const bool registered = (InitHelpResource(), true);
  (void)registered;

  const QString name = QStringLiteral("helpViewer");
  QTextBrowser* viewer = owner ? owner->findChild<QTextBrowser*>(name) : nullptr;
  if (!viewer) {
    viewer = new QTextBrowser(owner);
    viewer->setObjectName(name);
    viewer->setWindowFlags(Qt::Window);
    viewer->setWindowTitle(QStringLiteral("Glenvor Help"));
    viewer->setOpenExternalLinks(false);
    viewer->resize(520, 460);
    if (!owner) viewer->setAttribute(Qt::WA_DeleteOnClose);
  }
  QUrl page(QStringLiteral("qrc:/help/glenvor_help.html"));
  page.setFragment(QStringLiteral("topic%1").arg(topic));
  viewer->setSource(page);
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
  return viewer;
}

}  // namespace glenvor::qt
