-- Every order has its own key: its items, log and delivered elements refer to it.
CREATE UNIQUE INDEX IF NOT EXISTS zlec_kasy_newID ON zlec_kasy (newID)
