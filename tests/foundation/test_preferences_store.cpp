#include <QTest>
class T : public QObject { Q_OBJECT private Q_SLOTS: void nothing() {} };
QTEST_GUILESS_MAIN(T)
#include "test_preferences_store.moc"
