#pragma once

#include "demodata.h"

#include <QRandomGenerator>

namespace kestrel::demo {

// Builds the shops: the three logins the integration fixture also has (shop1, shop2, shop3) and
// made-up shops with every price level, tax kind and customer kind. The first five buy busily.
class CustomerBuilder
{
public:
    static constexpr int customerCount = 50;
    static constexpr int busyCustomers = 5;
    static constexpr int occasionalCustomers = 10;

    CustomerBuilder(QRandomGenerator &random, const Scale &scale);
    QList<Customer> build();

private:
    QList<Customer> fixtureCustomers() const;
    Customer madeUpCustomer(int number);
    void setTrade(Customer &customer, int number) const;

    QRandomGenerator &m_random;
    const Scale m_scale;
};

} // namespace kestrel::demo
