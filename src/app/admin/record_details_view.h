#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

#include "dashboard/tables/table_views.h"
#include "foundation/net/api_client.h"

class QScrollArea;

namespace vantorel {

struct AppServices;
class KeyedSlot;

// One record of a generic table as label / value cards, one per column the user may see. A view
// given the record never fetches; one given an id fetches it.
class RecordDetailsView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordDetailsView)
public:
    RecordDetailsView(AppServices &services, RecordDetailsRequest request, QWidget *parent = nullptr);

    QCoro::Task<> loadRecordDetails(bool showLoading = true);

    bool loading() const { return m_loading; }
    const QJsonObject &record() const { return m_record; }
    QString title() const;
    // The columns shown, in the record's order.
    QStringList shownColumns() const;

private:
    void render();

    AppServices &m_services;
    RecordDetailsRequest m_request;
    ApiClient m_api;
    bool m_loading = true;
    QJsonObject m_record;
    QStringList m_order; // the record's columns as the answer listed them
    KeyedSlot *m_body = nullptr;
};

} // namespace vantorel
