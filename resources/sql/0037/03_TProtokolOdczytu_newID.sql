-- Every read-out protocol has its own key: its lines refer to it.
CREATE UNIQUE INDEX IF NOT EXISTS TProtokolOdczytu_newID ON TProtokolOdczytu (newID)
