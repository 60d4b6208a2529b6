-- Technical interventions of the service book, one per service order.
CREATE TABLE tKSInterwTechn (
    tKSInterwTechnID INTEGER PRIMARY KEY AUTOINCREMENT,
    tKSInterwTechnZlecID INTEGER
);
